#include "headless/silent_log.h"

#include "platform/errors.h"
#include "platform/file_system.h"

namespace zar {

TSilentLog::TSilentLog(const std::string& path, std::ostream* echo) : path_(path), echo_(echo) {
  if (path_.empty()) return;
  // Runs into one log follow each other: nothing an earlier run logged is lost.
  file_ = OpenForAppend(path_);
}

void TSilentLog::Line(const std::string& line) {
  if (echo_ != nullptr) *echo_ << line << std::endl;
  Record(line);
}

void TSilentLog::Record(const std::string& line) {
  if (!file_.Valid()) return;
  try {
    file_.WriteAll(line + "\n", path_);
  } catch (const EInOutError&) {
    file_ = TFileHandle();
  }
}

}  // namespace zar
