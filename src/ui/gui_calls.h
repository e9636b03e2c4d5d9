#pragma once
// Calls from a worker thread into the GUI thread, each waiting for its end, so that the
// worker reads and changes controls and asks the user without touching a widget itself.

#include <QObject>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/errors.h"

namespace zar {

// Raised on the worker by a call that can no longer run: the window is going away, and
// the worker has to unwind. No user ever reads it.
class EGuiClosed : public Exception {
 public:
  EGuiClosed() : Exception("The window was closed") {}
};

class TGuiCalls final : public QObject {
  Q_OBJECT

 public:
  // Calls run on the thread that constructs this, through its event loop.
  TGuiCalls() = default;
  ~TGuiCalls() override { Close(); }
  TGuiCalls(const TGuiCalls&) = delete;
  TGuiCalls& operator=(const TGuiCalls&) = delete;

  // Runs on the GUI thread before every call, so that a call sees the controls up to date.
  void SetBeforeEachCall(std::function<void()> hook) { before_ = std::move(hook); }

  // On the worker: runs call on the GUI thread and waits for it; returns its result and
  // raises what it raised. EGuiClosed instead once Close has been called. Must not be
  // called on the GUI thread, which would wait for itself.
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

  // On the GUI thread: calls that wait and calls to come raise EGuiClosed instead of
  // running. A call that is running already (one that shows a modal box) ends first.
  void Close();

 private:
  void Run(const std::function<void()>& call);

  std::mutex mutex_;
  std::condition_variable ended_;
  bool closed_ = false;
  std::function<void()> before_;
};

}  // namespace zar
