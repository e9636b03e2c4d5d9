#include "wizard/window_calls.h"

#include <exception>

namespace zar {

void TWindowCalls::Close(const std::atomic<bool>& done) {
  closed_ = true;
  window_.Release(done);
}

void TWindowCalls::Run(const std::function<void()>& call) {
  if (closed_) throw EWindowClosed();
  bool ran = false;
  std::exception_ptr error;
  // Runs on the window thread, where Close runs too: once closed, nothing runs.
  const std::function<void()> task = [&] {
    if (closed_) return;
    ran = true;
    try {
      if (before_) before_();
      call();
    } catch (...) {
      error = std::current_exception();
    }
  };
  window_.RunAndWait(task);
  if (!ran) throw EWindowClosed();
  if (error) std::rethrow_exception(error);
}

}  // namespace zar
