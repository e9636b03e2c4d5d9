#include "ui_win32/win32_window_thread.h"

namespace zar {

namespace {

// The message that carries a call; lParam points at the std::function<void()> to run.
constexpr UINT kWindowCallMessage = WM_APP + 1;
// Posted as the worker's last act.
constexpr UINT kRunEndedMessage = WM_APP + 2;
constexpr UINT_PTR kTickTimer = 1;
// Some 60 ticks a second: smooth to the eye, a few updates of the log however fast the
// lines come.
constexpr UINT kTickInterval = 16;

}  // namespace

bool TWin32WindowThread::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kWindowCallMessage:
      (*reinterpret_cast<const std::function<void()>*>(lParam))();
      return true;
    case kRunEndedMessage:
      Ended();
      return true;
    case WM_TIMER:
      if (wParam != kTickTimer) return false;
      Tick();
      return true;
    default:
      return false;
  }
}

void TWin32WindowThread::OnBegin() { SetTimer(window_, kTickTimer, kTickInterval, nullptr); }
void TWin32WindowThread::OnFinish() { KillTimer(window_, kTickTimer); }

void TWin32WindowThread::RunAndWait(const std::function<void()>& task) {
  SendMessageW(window_, kWindowCallMessage, 0, reinterpret_cast<LPARAM>(&task));
}

void TWin32WindowThread::PostEnded() { PostMessageW(window_, kRunEndedMessage, 0, 0); }

void TWin32WindowThread::Release(const std::atomic<bool>& done) {
  // The worker may be waiting in a call right now: answer sent messages until it is gone.
  while (!done) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace zar
