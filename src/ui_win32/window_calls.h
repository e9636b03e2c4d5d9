#pragma once
// Calls from the install thread into the window thread, each waiting for its end: the
// worker reads and changes controls and asks the user without touching a window itself.
// A call travels as a sent message, which the window thread answers in its message loop
// and inside modal boxes alike.

#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/errors.h"
#include "platform/win32_text.h"

namespace zar {

// The message that carries a call; lParam points at the std::function<void()> to run.
inline constexpr UINT kWindowCallMessage = WM_APP + 1;

// Raised on the worker by a call that can no longer run: the window is going away, and the
// worker has to unwind. No user ever reads it.
class EWindowClosed : public Exception {
 public:
  EWindowClosed() : Exception("The window was closed") {}
};

class TWindowCalls {
 public:
  explicit TWindowCalls(HWND window) : window_(window) {}

  // Runs on the window thread before every call, so that a call sees the controls up to date.
  void SetBeforeEachCall(std::function<void()> hook) { before_ = std::move(hook); }

  // On the worker: runs call on the window thread and waits for it; returns its result and
  // raises what it raised, or EWindowClosed once Close has been called.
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

  // On the window thread, for kWindowCallMessage.
  static void Answer(LPARAM call) { (*reinterpret_cast<const std::function<void()>*>(call))(); }

  // On the window thread: calls to come raise EWindowClosed instead of running.
  void Close() { closed_ = true; }

 private:
  void Run(const std::function<void()>& call) {
    std::exception_ptr error;
    bool ran = false;
    const std::function<void()> wrapped = [&] {
      if (closed_) return;
      ran = true;
      try {
        if (before_) before_();
        call();
      } catch (...) {
        error = std::current_exception();
      }
    };
    if (!closed_) SendMessageW(window_, kWindowCallMessage, 0, reinterpret_cast<LPARAM>(&wrapped));
    if (!ran) throw EWindowClosed();
    if (error) std::rethrow_exception(error);
  }

  HWND window_;
  std::atomic<bool> closed_ = false;
  std::function<void()> before_;
};

}  // namespace zar
