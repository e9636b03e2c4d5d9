#include "setup/silent_log.h"

#include "platform/errors.h"
#include "platform/file_system.h"

namespace zar {

TSilentLog::TSilentLog(const std::string& path, std::ostream* echo) : path_(path), echo_(echo) {
  if (path_.empty()) return;
  // A new log per run; a folder or a file that cannot go is reported by the open below.
  if (PathExists(path_) && !DirectoryExists(path_)) RemovePath(path_);
  file_ = OpenForAppend(path_);
}

void TSilentLog::Line(const std::string& line) {
  if (echo_ != nullptr) *echo_ << line << std::endl;
  if (!file_.Valid()) return;
  try {
    file_.WriteAll(line + "\n", path_);
  } catch (const EInOutError&) {
    file_ = TFileHandle();
  }
}

}  // namespace zar
