#include "ui/run_wizard.h"

#include <QApplication>

#include "ui/wizard_form.h"

namespace zar {

int RunWizard(IPrompts& prompts, IDesktop& desktop) {
  TFrmsetup form(prompts, desktop);
  // Start-up ended the program: the package is missing, or it is damaged and the user
  // chose to end. A script that runs the wizard sees that as the failure it is.
  if (form.Terminated()) return 1;
  form.show();
  return QApplication::exec();
}

}  // namespace zar
