#include "wizard/queued_waits.h"

#include <memory>

namespace zar {

namespace {

struct TCallState {
  bool Running = false;
  bool Done = false;
  bool Abandoned = false;
};

}  // namespace

void TQueuedWaits::RunAndWait(const std::function<void()>& task, const TPost& post) {
  const auto state = std::make_shared<TCallState>();
  // task lives on the waiting worker's stack: it is touched only while the worker waits,
  // and the worker waits until it has run or will never run. A call that is running
  // already (one that shows a modal box) ends first.
  post([this, state, &task] {
    {
      const std::lock_guard lock(mutex_);
      if (state->Abandoned) return;
      state->Running = true;
    }
    task();
    {
      const std::lock_guard lock(mutex_);
      state->Done = true;
    }
    answered_.notify_all();
  });
  std::unique_lock lock(mutex_);
  answered_.wait(lock, [&] { return state->Done || (released_ && !state->Running); });
  state->Abandoned = !state->Done;
}

void TQueuedWaits::Release() {
  {
    const std::lock_guard lock(mutex_);
    released_ = true;
  }
  answered_.notify_all();
}

void TQueuedWaits::Rearm() {
  const std::lock_guard lock(mutex_);
  released_ = false;
}

}  // namespace zar
