#include "ui_win32/install_thread.h"

#include "setup/install_run.h"

namespace zar {

namespace {

// Some 60 flushes a second: smooth to the eye, a few updates of the log however fast
// the lines come.
constexpr UINT kFlushInterval = 16;

}  // namespace

TInstallThread::TInstallThread(HWND window, IWizardState& shown, TWinMemo& shownLog, IDesktop& desktop)
    : window_(window), calls_(window), state_(shown, shownLog, calls_, stop_) {
  // Whatever a call does on the window thread comes after what the run showed before it.
  calls_.SetBeforeEachCall([this] { state_.Flush(); });
  SetTimer(window_, kFlushTimer, kFlushInterval, nullptr);
  thread_ = std::thread([this, &desktop] {
    try {
      RunInstall(state_, desktop);
    } catch (...) {
      error_ = std::current_exception();
    }
    done_ = true;
    PostMessageW(window_, kInstallEndedMessage, 0, 0);
  });
}

TInstallThread::~TInstallThread() {
  stop_ = true;
  calls_.Close();
  // The worker may be waiting in a call right now: answer sent messages until it is gone.
  while (!done_) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  if (thread_.joinable()) thread_.join();
  KillTimer(window_, kFlushTimer);
}

std::exception_ptr TInstallThread::End() {
  if (thread_.joinable()) thread_.join();
  KillTimer(window_, kFlushTimer);
  state_.Flush();
  return error_;
}

}  // namespace zar
