#pragma once
// The wizard state for a run without a window: every line added to the install log is
// printed on out as it comes, and a message box prints "提示：" and its text on err. Ctrl+C
// or SIGTERM, once a TStopSignals lives, asks the run to stop.

#include <ostream>

#include "console_progress.h"
#include "wizard/memory_wizard_state.h"

namespace zar {

class TConsoleWizardState final : public TMemoryWizardState {
 public:
  // out and err (and progress, when given) must outlive the state. A progress line is
  // taken away before each line of output takes its place. watched: someone may read out
  // as it is written (StdoutIsWatched of platform/console.h), so each line goes out at
  // once; otherwise the lines go out together, at least ten times a second.
  TConsoleWizardState(std::ostream& out, std::ostream& err, TConsoleProgress* progress = nullptr,
                      bool watched = true);
  TConsoleWizardState(const TConsoleWizardState&) = delete;
  TConsoleWizardState& operator=(const TConsoleWizardState&) = delete;

  bool StopRequested() const override;
};

}  // namespace zar
