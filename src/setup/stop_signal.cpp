/*
 * Keeps a stop request and a hold under one mutex; Await blocks while held unless a stop was
 * requested, and returns whether one was.
 */
#include "setup/stop_signal.h"

namespace zar {

void TStopSignal::Request() {
  {
    const std::lock_guard lock(mutex_);
    requested_ = true;
  }
  changed_.notify_all();
}

// No notify is needed: setting the hold only makes waiters wait longer.
void TStopSignal::Hold() {
  const std::lock_guard lock(mutex_);
  held_ = true;
}

void TStopSignal::Resume() {
  {
    const std::lock_guard lock(mutex_);
    held_ = false;
  }
  changed_.notify_all();
}

bool TStopSignal::Requested() const {
  const std::lock_guard lock(mutex_);
  return requested_;
}

bool TStopSignal::Await() const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !held_ || requested_; });
  return requested_;
}

}  // namespace zar
