/*
 * Carries a stop flag and a hold flag under one mutex. Await blocks while held and no stop is
 * asked, then returns whether one was.
 */
#include "wizard/stop_request.h"

namespace zar {

void TStopRequest::Request() {
  {
    const std::lock_guard lock(mutex_);
    requested_ = true;
  }
  changed_.notify_all();
}

void TStopRequest::Hold() {
  // No notify is needed here: holding only makes waiters keep waiting.
  const std::lock_guard lock(mutex_);
  held_ = true;
}

void TStopRequest::Resume() {
  {
    const std::lock_guard lock(mutex_);
    held_ = false;
  }
  changed_.notify_all();
}

bool TStopRequest::Requested() const {
  const std::lock_guard lock(mutex_);
  return requested_;
}

bool TStopRequest::Await() const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !held_ || requested_; });
  return requested_;
}

}  // namespace zar
