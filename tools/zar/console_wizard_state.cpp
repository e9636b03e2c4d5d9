#include "console_wizard_state.h"

#include <chrono>
#include <string>

#include "platform/stop_signals.h"
#include "printable.h"

namespace zar {

TConsoleWizardState::TConsoleWizardState(std::ostream& out, std::ostream& err, TConsoleProgress* progress,
                                         bool watched) {
  // A watching administrator sees the run as it goes. A log file gets the lines of a
  // package of many thousand files in pieces, not in one system call each.
  Memo3Lines().OnAdd = [&out, progress, watched, sent = std::chrono::steady_clock::now()](
                           const std::string& line) mutable {
    if (progress != nullptr) progress->Clear();
    out << PrintableText(line) << '\n';
    const auto now = std::chrono::steady_clock::now();
    if (watched || now - sent >= std::chrono::milliseconds(100)) {
      out.flush();
      sent = now;
    }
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
