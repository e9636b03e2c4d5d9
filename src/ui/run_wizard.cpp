#include "ui/run_wizard.h"

#include <QApplication>

#include "ui/wizard_form.h"

namespace zar {

int RunWizard(IPrompts& prompts, IDesktop& desktop) {
  TFrmsetup form(prompts, desktop);
  if (form.Terminated()) return 0;
  form.show();
  return QApplication::exec();
}

}  // namespace zar
