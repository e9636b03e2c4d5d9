#include "console_wizard_state.h"

#include <string>

#include "printable.h"

namespace zar {

TConsoleWizardState::TConsoleWizardState(std::ostream& out, std::ostream& err) {
  // Flushed line by line, so a watching administrator sees the run as it goes.
  Memo3Lines().OnAdd = [&out](const std::string& line) { out << PrintableText(line) << std::endl; };
  OnShowMessage = [&out, &err](const std::string& text) {
    out.flush();
    err << "提示：" << PrintableText(text) << std::endl;
  };
}

}  // namespace zar
