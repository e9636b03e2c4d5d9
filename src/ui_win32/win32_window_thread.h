#pragma once
// The Win32 window's thread as a worker run sees it: a call travels as a sent message,
// which the window thread answers in its message loop and inside modal boxes alike; the
// end of the run is a posted message, the ticks a timer of the window.

#include <functional>

#include "platform/win32_text.h"
#include "wizard/window_thread.h"

namespace zar {

class TWin32WindowThread final : public TWindowThreadBase {
 public:
  // window must outlive this; its procedure hands every message to Handle first.
  explicit TWin32WindowThread(HWND window) : window_(window) {}

  // On the window thread: true when message was this thread's own and is handled.
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void RunAndWait(const std::function<void()>& task) override;
  void PostEnded() override;
  void Release(const std::atomic<bool>& done) override;

 private:
  void OnBegin() override;
  void OnFinish() override;

  HWND window_;
};

}  // namespace zar
