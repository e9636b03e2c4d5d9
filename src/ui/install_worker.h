#pragma once
// The window's install run on a worker thread. The run (RunInstall) sees the form through
// a TWorkerWizardState; the GUI thread stays free to paint and to answer the user, and
// shows the log and the progress the run reports at the screen's rate.

#include <QTimer>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>

#include "desktop/desktop.h"
#include "formats/string_grid.h"
#include "setup/wizard_state.h"
#include "ui/gui_calls.h"
#include "ui/worker_wizard_state.h"

class QObject;

namespace zar {

class TMemoLines;

class TInstallWorker {
 public:
  // On the GUI thread; starts the run at once. As the worker's last act, ended is queued
  // to context (a QObject on the GUI thread), which then calls End. shown, shownLog,
  // desktop and context must outlive the worker.
  TInstallWorker(IWizardState& shown, TMemoLines& shownLog, IDesktop& desktop, QObject* context,
                 std::function<void()> ended);
  // Asks the run to stop and waits for the worker; a run still waiting for the GUI thread
  // ends there without effect on the window.
  ~TInstallWorker();
  TInstallWorker(const TInstallWorker&) = delete;
  TInstallWorker& operator=(const TInstallWorker&) = delete;

  // The run stops before its next entry or settings line.
  void RequestStop() { stop_ = true; }
  bool StopRequested() const { return stop_; }

  // After ended: waits for the worker to be gone, shows the last log lines and progress,
  // and gives the error that ended the run (null when none).
  std::exception_ptr End();
  // The file table as the run left it (after End).
  TStringGrid& Grid() { return state_.Grid(); }

 private:
  std::atomic<bool> stop_ = false;
  TGuiCalls gui_;
  TWorkerWizardState state_;
  QTimer flush_;
  std::exception_ptr error_;
  std::jthread thread_;  // last: starts once everything it uses exists
};

}  // namespace zar
