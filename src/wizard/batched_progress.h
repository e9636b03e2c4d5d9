#pragma once
// The progress bar as a worker thread moves it, for the windows that run the install on a
// worker. The worker reads and sets its own copy of range and position; the window's
// thread shows the latest of them per Flush, so that a run of thousands of steps costs
// the window one update per frame.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "wizard/wizard_state.h"

namespace zar {

class TBatchedProgress final : public IProgressBar {
 public:
  // What FlushAtMost asks the time of: the steady clock, or a test's own.
  using TClock = std::function<std::chrono::steady_clock::time_point()>;

  // Starts from the shown bar's maximum and position. Positions are clamped into 0 .. Max
  // as the shown bar clamps them (its minimum is the layout's 0, which nothing changes).
  // An empty clock is the steady clock.
  TBatchedProgress(int32_t max, int32_t position, TClock clock = {});

  // On the worker.
  int32_t Max() const override;
  void SetMax(int32_t max) override;
  int32_t Position() const override;
  void SetPosition(int32_t position) override;

  // On the GUI thread: gives shown the latest range and position, if they changed.
  void Flush(IProgressBar& shown);
  // The same on a timer: a position alone is shown at most once per interval (a new range
  // at once), so that a bar moving all the time costs the window few repaints.
  void FlushAtMost(IProgressBar& shown, std::chrono::milliseconds interval);

 private:
  TClock clock_;
  mutable std::mutex mutex_;
  int32_t max_;
  int32_t position_;
  bool changed_ = false;
  bool maxChanged_ = false;
  // Unset until the first is shown, which is at once: the clock's zero is no moment of
  // the run (it may be the machine's start, a minute ago).
  std::optional<std::chrono::steady_clock::time_point> lastShown_;
};

}  // namespace zar
