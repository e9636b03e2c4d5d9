#pragma once
// One line of progress on a terminal: share of the package's bytes done, the speed, and
// the file at hand. Drawn only when the stream is a terminal, so scripts and logs see
// exactly what they saw before.

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace zar {

class TConsoleProgress {
 public:
  // enabled: whether err is a terminal (StderrIsTerminal of platform/console.h).
  TConsoleProgress(std::ostream& err, bool enabled);
  // Removes the line, so that the terminal is left as a plain run leaves it.
  ~TConsoleProgress();
  TConsoleProgress(const TConsoleProgress&) = delete;
  TConsoleProgress& operator=(const TConsoleProgress&) = delete;

  // Redrawn at most ten times a second.
  void Update(int64_t done, int64_t total, std::string_view current);
  // Takes the line away, for a line of other output to take its place.
  void Clear();

 private:
  using TClock = std::chrono::steady_clock;

  std::ostream& err_;
  const bool enabled_;
  bool shown_ = false;
  TClock::time_point start_ = TClock::now();
  TClock::time_point lastDraw_{};
};

}  // namespace zar
