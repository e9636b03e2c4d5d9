#pragma once
// Calls from a worker thread into the window thread, each waiting for its end, so that
// the worker reads and changes controls and asks the user without touching a window
// itself. A call gives the worker its result, or raises there what it raised.

#include <atomic>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "wizard/window_thread.h"

namespace zar {

class TWindowCalls {
 public:
  // window must outlive the calls.
  explicit TWindowCalls(IWindowThread& window) : window_(window) {}

  // Runs on the window thread before every call, so that a call sees the controls up to
  // date. Set before the worker starts.
  void SetBeforeEachCall(std::function<void()> hook) { before_ = std::move(hook); }

  // On the worker: runs call on the window thread and waits for it; returns its result
  // and raises what it raised, or EWindowClosed once Close has been called. Must not be
  // called on the window thread, which would wait for itself.
  template <class F>
  std::invoke_result_t<F&> Call(F call) {
    using TResult = std::invoke_result_t<F&>;
    if constexpr (std::is_void_v<TResult>) {
      Run(call);
    } else {
      std::optional<TResult> result;
      Run([&] { result.emplace(call()); });
      return std::move(*result);
    }
  }

  // On the window thread: calls that wait and calls to come raise EWindowClosed instead
  // of running; returns once done holds. A call that is running already (one that shows
  // a modal box) ends first.
  void Close(const std::atomic<bool>& done);

 private:
  void Run(const std::function<void()>& call);

  IWindowThread& window_;
  std::atomic<bool> closed_ = false;
  std::function<void()> before_;
};

}  // namespace zar
