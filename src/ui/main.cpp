// The setup wizard: installs the package myzib.dat from the current directory. Exits
// with 0 after an install, 1 when start-up or the install failed, 2 when the user ended
// it without installing or stopped the install.

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "desktop/desktop.h"
#include "ui/qt_prompts.h"
#include "ui/run_wizard.h"

int main(int argc, char** argv) {
  // The wizard reads no arguments, and Qt is not handed any either.
  int qtArgc = argc > 0 ? 1 : 0;
  QApplication app(qtArgc, argv);
  // Qt's own dialogs (the directory dialog) speak Chinese like the wizard, where Qt's
  // translations are installed (qt6-translations-l10n); otherwise they stay English.
  QTranslator qtTexts;
  if (qtTexts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  const std::unique_ptr<zar::IDesktop> desktop = zar::MakePlatformDesktop();
  zar::TQtPrompts prompts;
  return zar::RunWizard(prompts, *desktop);
}
