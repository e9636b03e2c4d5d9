#include "console_wizard_state.h"

#include <string>

#include "platform/stop_signals.h"
#include "printable.h"

namespace zar {

TConsoleWizardState::TConsoleWizardState(std::ostream& out, std::ostream& err, TConsoleProgress* progress) {
  // Flushed line by line, so a watching administrator sees the run as it goes.
  Memo3Lines().OnAdd = [&out, progress](const std::string& line) {
    if (progress != nullptr) progress->Clear();
    out << PrintableText(line) << std::endl;
  };
  OnShowMessage = [&out, &err, progress](const std::string& text) {
    if (progress != nullptr) progress->Clear();
    out.flush();
    err << "提示：" << PrintableText(text) << std::endl;
  };
}

bool TConsoleWizardState::StopRequested() const {
  return TMemoryWizardState::StopRequested() || TStopSignals::Received() != 0;
}

}  // namespace zar
