// The setup wizard: installs the package myzib.dat from the current directory.

#include <QApplication>

#include "desktop/desktop.h"
#include "ui/qt_prompts.h"
#include "ui/run_wizard.h"

int main(int argc, char** argv) {
  // The wizard reads no arguments, and Qt is not handed any either.
  int qtArgc = argc > 0 ? 1 : 0;
  QApplication app(qtArgc, argv);
  const std::unique_ptr<zar::IDesktop> desktop = zar::MakePlatformDesktop();
  zar::TQtPrompts prompts;
  return zar::RunWizard(prompts, *desktop);
}
