#pragma once
// A run of the wizard (the install) on a worker thread. The run sees the form through a
// TWorkerWizardState; the window thread stays free to paint and to answer the user, and
// shows the log and the progress the run reports at the screen's rate.

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

#include "formats/string_grid.h"
#include "wizard/stop_request.h"
#include "wizard/window_calls.h"
#include "wizard/window_thread.h"
#include "wizard/wizard_state.h"
#include "wizard/worker_wizard_state.h"

namespace zar {

class TWorkerRun {
 public:
  using TWork = std::function<void(IWizardState&)>;

  // On the window thread; starts work on a worker thread at once. When work has ended,
  // ended is called on the window thread, which then calls End. shown and window must
  // outlive the run.
  TWorkerRun(IWizardState& shown, IWindowThread& window, TWork work, std::function<void()> ended);
  // Asks the work to stop and waits for the worker; a call still waiting for the window
  // thread ends there with EWindowClosed, without effect on the window.
  ~TWorkerRun();
  TWorkerRun(const TWorkerRun&) = delete;
  TWorkerRun& operator=(const TWorkerRun&) = delete;

  // The work stops before its next unit (an entry, a settings line).
  void RequestStop() { stop_.Request(); }
  bool StopRequested() const { return stop_.Requested(); }
  // The work waits before its next unit until Resume or RequestStop.
  void Hold() { stop_.Hold(); }
  void Resume() { stop_.Resume(); }

  // After ended: waits for the worker to be gone, shows the last log lines and progress,
  // and gives the error that ended the work (null when none).
  std::exception_ptr End();
  // The file table as the work left it (after End).
  TStringGrid& Grid() { return state_.Grid(); }

 private:
  IWindowThread& window_;
  TStopRequest stop_;
  std::atomic<bool> done_ = false;
  TWindowCalls calls_;
  TWorkerWizardState state_;
  std::exception_ptr error_;
  std::thread thread_;  // last: starts once everything it uses exists
};

}  // namespace zar
