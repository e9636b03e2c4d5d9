#pragma once
// The one way a file is written: whole, under a temporary name beside its target, and
// renamed into place only when every byte arrived. Readers never see it half written, a
// link or file planted under the target's name is replaced rather than written through,
// and a failure leaves the target as it was.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_handle.h"
#include "platform/folder_handle.h"

namespace zar {

struct TWriteOptions {
  // Executable for whoever may read it (as far as the umask allows).
  bool Executable = false;
  // Flushed to the disk before the rename, for files that must survive a crash.
  bool Durable = false;
  // Told the temporary file's path before it is made (each name tried): a caller that must
  // find it again after a crash notes it first. What it throws ends the write.
  std::function<void(const std::string& temporary)> BeforeCreate = {};
};

class TAtomicFile {
 public:
  // Creates a new hidden temporary file beside path, exclusively (a name that exists,
  // a link included, is never opened). EInOutError "Cannot create file" naming path.
  explicit TAtomicFile(std::string path, TWriteOptions options = {});
  // The same for the file name inside an open folder, which the file keeps open: the
  // temporary file and the rename stay in that folder whatever happens to its path.
  TAtomicFile(std::shared_ptr<const TFolderHandle> folder, std::string name, TWriteOptions options = {});
  // Removes the temporary file unless Commit() succeeded.
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  void Write(std::string_view bytes);
  void SetExecutable(bool executable) { options_.Executable = executable; }
  // Sets the mode and closes with a checked result; the file waits under its temporary
  // name. EInOutError "Cannot write file" naming the target; the temporary file is gone.
  void Finish();
  // Finishes when not yet done and renames over the target. Errors as Finish.
  void Commit();
  // Removes the temporary file now; the target keeps what it held.
  void Discard() noexcept;

  const std::string& Path() const { return path_; }
  int64_t Written() const { return written_; }
  const TFolderHandle& Folder() const { return *folder_; }
  const std::string& Name() const { return name_; }

 private:
  void Create();

  std::shared_ptr<const TFolderHandle> folder_;
  std::string name_;
  std::string path_;
  std::string temp_;
  TWriteOptions options_;
  TFileHandle file_;
  int64_t written_ = 0;
};

// Gives an open file written for path the executable bits that TWriteOptions::Executable
// gives (nothing on Windows). EInOutError "Cannot write file" naming path.
void MakeExecutable(const TFileHandle& file, const std::string& path);

// Whether name is one that TAtomicFile gives its temporary files.
bool IsTemporaryFileName(std::string_view name);

// Creates or replaces path with bytes through a TAtomicFile.
void WriteFileAtomic(const std::string& path, std::string_view bytes, TWriteOptions options = {});

}  // namespace zar
