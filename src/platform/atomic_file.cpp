#include "platform/atomic_file.h"

#include <cstdio>
#include <random>

#include "platform/errors.h"

#include "platform/detail/temp_file_name.h"
#include "platform/paths.h"

namespace zar {

std::string detail::TempFileName() {
  thread_local std::mt19937 random{std::random_device{}()};
  char name[24];
  std::snprintf(name, sizeof name, ".zar-%08x.tmp", static_cast<unsigned>(random()));
  return name;
}

bool IsTemporaryFileName(std::string_view name) {
  constexpr std::string_view kStart = ".zar-";
  constexpr std::string_view kEnd = ".tmp";
  if (name.size() != kStart.size() + 8 + kEnd.size() || !name.starts_with(kStart) || !name.ends_with(kEnd)) return false;
  for (const char c : name.substr(kStart.size(), 8))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

namespace {

// Where the name of path starts: after the last separator that this system itself knows
// ("\" is part of a name outside Windows).
size_t NameStart(const std::string& path) {
  size_t at = path.size();
  while (at > 0 && path[at - 1] != '/' && path[at - 1] != kPathDelim) --at;
  return at;
}

// The folder part of path, kept as written ("" is the current folder, "/" the root).
std::string FolderPart(const std::string& path) {
  const size_t at = NameStart(path);
  if (at == 0) return ".";
  // "C:\" is the drive's root, "C:" its current folder.
  if (at == 3 && path[1] == ':') return path.substr(0, 3);
  return at == 1 ? path.substr(0, 1) : path.substr(0, at - 1);
}

// A folder that cannot be opened is told as the file that could not be made in it.
std::shared_ptr<const TFolderHandle> FolderOfFile(const std::string& path) {
  try {
    return std::make_shared<const TFolderHandle>(TFolderHandle::Open(FolderPart(path)));
  } catch (const EInOutError& error) {
    throw EInOutError(TFileAction::MakeFile, path, error.Reason());
  }
}

}  // namespace

TAtomicFile::TAtomicFile(std::string path, TWriteOptions options)
    : folder_(FolderOfFile(path)),
      name_(path.substr(NameStart(path))), path_(std::move(path)), options_(options) {
  Create();
}

TAtomicFile::TAtomicFile(std::shared_ptr<const TFolderHandle> folder, std::string name, TWriteOptions options)
    : folder_(std::move(folder)), name_(std::move(name)), path_(folder_->PathOf(name_)), options_(options) {
  Create();
}

void TAtomicFile::Create() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The leading dot keeps the temporary file out of listings; the name is ours alone.
    temp_ = detail::TempFileName();
    if (options_.BeforeCreate) {
      try {
        options_.BeforeCreate(folder_->PathOf(temp_));
      } catch (...) {
        temp_.clear();
        throw;
      }
    }
    bool exists = false;
    try {
      file_ = folder_->CreateNewFile(temp_, &exists);
    } catch (const EInOutError& error) {
      temp_.clear();
      throw EInOutError(TFileAction::MakeFile, path_, error.Reason());
    }
    if (file_.Valid()) return;
  }
  temp_.clear();
  throw EInOutError(TFileAction::MakeFile, path_, TOwnReason::NameTaken);
}

TAtomicFile::~TAtomicFile() { Discard(); }

void TAtomicFile::Discard() noexcept {
  file_ = TFileHandle();
  if (!temp_.empty()) folder_->RemoveFile(temp_);
  temp_.clear();
}

void TAtomicFile::Finish() {
  if (!file_.Valid()) return;
  try {
    if (options_.Executable) MakeExecutable(file_, path_);
    if (options_.Durable) file_.Sync(path_);
    file_.Close(path_);
  } catch (...) {
    Discard();
    throw;
  }
}

void TAtomicFile::Write(std::string_view bytes) {
  file_.WriteAll(bytes, path_);
  written_ += static_cast<int64_t>(bytes.size());
}

void WriteFileAtomic(const std::string& path, std::string_view bytes, TWriteOptions options) {
  TAtomicFile file(path, options);
  file.Write(bytes);
  file.Commit();
}

}  // namespace zar
