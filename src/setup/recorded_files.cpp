/*
 * Compares an install directory with its record. CheckRecordedFiles hands out record indexes to
 * threads through one atomic counter. Each thread has its own 1 MiB buffer and fills only the
 * result slots it claimed. StateOf classifies a file by path safety, existence, kind, size and
 * finally a chunked MD5. UnrecordedFiles walks the folders recursively, skips the install's own
 * names at the top and follows no link.
 */
#include "setup/recorded_files.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_set>

#include "formats/path_components.h"
#include "formats/stream_digest.h"
#include "platform/directory_listing.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/name_rules.h"
#include "platform/paths.h"
#include "platform/read_only_file.h"

namespace zar {

namespace {

constexpr int64_t kChunk = 1 << 20;

TFileState StateOf(const std::string& installDir, const TRecordedFile& file, std::vector<char>& buffer) {
  const std::optional<std::string> path = InstalledPath(installDir, file.Path);
  // Unsafe is settled before anything is opened, so the reads below never go through a linked or
  // non-folder level.
  if (!path || PassesThroughLink(installDir, file.Path)) return TFileState::Unsafe;
  if (!PathExists(*path)) return TFileState::Missing;
  if (IsSymbolicLink(*path) || !FileExists(*path)) return TFileState::Changed;
  try {
    const TReadOnlyFile in(*path);
    if (in.Size() != file.Size) return TFileState::Changed;
    TMd5 md5;
    for (int64_t at = 0; at < in.Size(); at += kChunk) {
      // The last chunk is shorter: a 2.5 MiB file is read as 1, 1 and 0.5 MiB.
      const int64_t count = std::min(kChunk, in.Size() - at);
      in.ReadAt(at, buffer.data(), count);
      md5.Update(buffer.data(), static_cast<size_t>(count));
    }
    return DigestToHex(md5.Final()) == file.Md5 ? TFileState::Unchanged : TFileState::Changed;
  } catch (const EInOutError&) {
    // What cannot be read cannot be shown to be the file the install wrote.
    return TFileState::Changed;
  }
}

void ListFiles(const std::string& folder, const std::string& relative, bool top,
               const std::unordered_set<std::string>& known, std::vector<std::string>& out) {
  std::vector<TDirectoryEntry> entries;
  try {
    entries = ListDirectory(folder);
  } catch (const EInOutError&) {
    // A folder that cannot be listed adds nothing instead of failing the whole walk.
    return;
  }
  for (const TDirectoryEntry& entry : entries) {
    const std::string path = relative.empty() ? entry.Name : relative + "/" + entry.Name;
    if (IsOwnName(entry.Name, top)) continue;
    // A link to a folder falls to the file branch, so it is reported by name and never entered.
    if (entry.IsDirectory && !entry.IsLink) {
      ListFiles(JoinPath(folder, entry.Name), path, false, known, out);
    } else if (!known.contains(path)) {
      out.push_back(path);
    }
  }
}

}  // namespace

bool PassesThroughLink(const std::string& installDir, const std::string& recorded) {
  const std::vector<std::string_view> levels = PathComponents(recorded);
  std::string path = WithoutTrailingDelim(installDir);
  // The last level is the file itself, which StateOf checks separately.
  for (size_t i = 0; i + 1 < levels.size(); ++i) {
    path = JoinPath(path, levels[i]);
    if (!PathExists(path)) return false;  // nothing below it exists either
    if (IsSymbolicLink(path) || !DirectoryExists(path)) return true;
  }
  return false;
}

std::vector<TFileState> CheckRecordedFiles(const std::string& installDir, const TInstallRecord& record, int jobs) {
  const size_t count = record.Files.size();
  std::vector<TFileState> states(count, TFileState::Missing);
  // hardware_concurrency may return 0, hence the floor of one. Capping at count and then raising
  // to 1 means an empty record still calls work once, which finds nothing.
  size_t threads = jobs > 0 ? static_cast<size_t>(jobs) : std::max(1u, std::thread::hardware_concurrency());
  threads = std::max<size_t>(1, std::min(threads, count));
  std::atomic<size_t> next{0};
  const auto work = [&] {
    std::vector<char> buffer(static_cast<size_t>(kChunk));
    for (size_t i; (i = next.fetch_add(1)) < count;) states[i] = StateOf(installDir, record.Files[i], buffer);
  };
  std::vector<std::jthread> helpers;
  // The calling thread takes a share of the work too, so only threads - 1 helpers are started.
  for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  return states;
}

std::vector<std::string> UnrecordedFiles(const std::string& installDir, const TInstallRecord& record) {
  std::unordered_set<std::string> known;
  for (const TRecordedFile& file : record.Files) known.insert(file.Path);
  std::vector<std::string> out;
  ListFiles(installDir, "", true, known, out);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace zar
