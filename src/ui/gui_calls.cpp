#include "ui/gui_calls.h"

#include <exception>
#include <memory>

namespace zar {

namespace {

struct TCallState {
  bool Running = false;
  bool Done = false;
  std::exception_ptr Error;
};

}  // namespace

void TGuiCalls::Close() {
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }
  ended_.notify_all();
}

void TGuiCalls::Run(const std::function<void()>& call) {
  const auto state = std::make_shared<TCallState>();
  {
    const std::lock_guard lock(mutex_);
    if (closed_) throw EGuiClosed();
  }
  // call lives on the waiting worker's stack: it is touched only while the worker waits,
  // and the worker waits until it has run or will never run. A call still queued when
  // this object goes away is dropped with it.
  QMetaObject::invokeMethod(
      this,
      [this, state, &call] {
        {
          const std::lock_guard lock(mutex_);
          if (closed_) return;
          state->Running = true;
        }
        try {
          if (before_) before_();
          call();
        } catch (...) {
          state->Error = std::current_exception();
        }
        {
          const std::lock_guard lock(mutex_);
          state->Done = true;
        }
        ended_.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [&] { return state->Done || (closed_ && !state->Running); });
  if (!state->Done) throw EGuiClosed();
  if (state->Error) std::rethrow_exception(state->Error);
}

}  // namespace zar
