#pragma once
// The window's install run on a worker thread. The run sees the window through a
// TWorkerWizardState; the window thread stays free to paint and to answer the user, and
// shows the log and the progress on a timer.

#include <atomic>
#include <exception>
#include <thread>

#include "desktop/desktop.h"
#include "ui_win32/window_calls.h"
#include "ui_win32/worker_state.h"

namespace zar {

// Posted to the window as the worker's last act; the window then calls End.
inline constexpr UINT kInstallEndedMessage = WM_APP + 2;
inline constexpr UINT_PTR kFlushTimer = 1;

class TInstallThread {
 public:
  // On the window thread; starts the run at once. shown, shownLog and desktop outlive it.
  TInstallThread(HWND window, IWizardState& shown, TWinMemo& shownLog, IDesktop& desktop);
  // Asks the run to stop and waits for it, answering its calls with EWindowClosed.
  ~TInstallThread();
  TInstallThread(const TInstallThread&) = delete;
  TInstallThread& operator=(const TInstallThread&) = delete;

  void RequestStop() { stop_ = true; }
  bool StopRequested() const { return stop_; }
  // On the timer: shows what the run reported since the last flush.
  void Flush() { state_.Flush(); }
  // After kInstallEndedMessage: waits for the worker, shows the last lines and progress,
  // and gives the error that ended the run (null when none).
  std::exception_ptr End();
  // The file table as the run left it (after End).
  TStringGrid& Grid() { return state_.Grid(); }

 private:
  HWND window_;
  std::atomic<bool> stop_ = false;
  std::atomic<bool> done_ = false;
  TWindowCalls calls_;
  TWorkerWizardState state_;
  std::exception_ptr error_;
  std::thread thread_;  // last: starts once everything it uses exists
};

}  // namespace zar
