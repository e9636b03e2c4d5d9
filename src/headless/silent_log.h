#pragma once
// The log of a silent setup: each line written to the log file as it comes (so that a
// killed run leaves what it had logged), and echoed to a stream where one is given.

#include <ostream>
#include <string>

#include "platform/file_handle.h"

namespace zar {

class TSilentLog {
 public:
  // path empty: no file. A file that stands at path is appended to. EInOutError naming path
  // when it cannot be made.
  TSilentLog(const std::string& path, std::ostream* echo);

  // One line, UTF-8, without its line break. A log file that can no longer be written
  // ends its use; the run goes on.
  void Line(const std::string& line);
  // A line for the file alone: the lines a fleet's log collector reads, which a person
  // watching the run does not need.
  void Record(const std::string& line);

 private:
  std::string path_;
  TFileHandle file_;
  std::ostream* echo_;
};

}  // namespace zar
