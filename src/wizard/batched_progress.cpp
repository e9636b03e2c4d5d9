/*
 * Keeps a range and position that the worker changes under one mutex, and copies them to a shown
 * bar on the window thread when they changed. A new range is shown at once, a position at most
 * once per interval.
 */
#include "wizard/batched_progress.h"

#include <algorithm>
#include <utility>

namespace zar {

namespace {

// The lower bound is min(0, max), so std::clamp never gets a lower bound above the upper one. With
// max 100, 150 becomes 100 and -3 becomes 0; with max -5, 3 becomes -5.
int32_t Clamped(int32_t position, int32_t max) { return std::clamp(position, std::min(0, max), max); }

}  // namespace

TBatchedProgress::TBatchedProgress(int32_t max, int32_t position, TClock clock)
    : clock_(clock ? std::move(clock) : TClock([] { return std::chrono::steady_clock::now(); })),
      max_(max), position_(Clamped(position, max)) {}

int32_t TBatchedProgress::Max() const {
  const std::lock_guard lock(mutex_);
  return max_;
}

void TBatchedProgress::SetMax(int32_t max) {
  const std::lock_guard lock(mutex_);
  max_ = max;
  position_ = Clamped(position_, max_);
  changed_ = true;
  maxChanged_ = true;
}

int32_t TBatchedProgress::Position() const {
  const std::lock_guard lock(mutex_);
  return position_;
}

void TBatchedProgress::SetPosition(int32_t position) {
  const std::lock_guard lock(mutex_);
  position_ = Clamped(position, max_);
  changed_ = true;
}

void TBatchedProgress::Flush(IProgressBar& shown) { FlushAtMost(shown, std::chrono::milliseconds(0)); }

void TBatchedProgress::FlushAtMost(IProgressBar& shown, std::chrono::milliseconds interval) {
  int32_t max = 0;
  int32_t position = 0;
  {
    const std::lock_guard lock(mutex_);
    if (!changed_) return;
    const auto now = clock_();
    // A skipped flush leaves changed_ set, so a later flush still shows the change: last shown at
    // 100 ms, interval 50 ms and now 130 ms returns here.
    if (!maxChanged_ && lastShown_ && now - *lastShown_ < interval) return;
    lastShown_ = now;
    changed_ = false;
    maxChanged_ = false;
    max = max_;
    position = position_;
  }
  // This runs outside the lock, so the worker's setters never wait on the shown bar.
  shown.SetMax(max);
  shown.SetPosition(position);
}

}  // namespace zar
