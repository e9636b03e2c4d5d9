#pragma once
// The wizard state for a run without a window: every line added to the install log is
// printed on out as it comes, and a message box prints "提示：" and its text on err.

#include <ostream>

#include "setup/memory_wizard_state.h"

namespace zar {

class TConsoleWizardState final : public TMemoryWizardState {
 public:
  // out and err must outlive the state.
  TConsoleWizardState(std::ostream& out, std::ostream& err);
  TConsoleWizardState(const TConsoleWizardState&) = delete;
  TConsoleWizardState& operator=(const TConsoleWizardState&) = delete;
};

}  // namespace zar
