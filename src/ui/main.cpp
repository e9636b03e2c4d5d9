// The setup wizard's window: installs the package myzib.dat from the current directory, or
// the package that the setup program hands it with `--package FILE` (the setup program,
// free of Qt, starts this one). Exits with 0 after an install, 1 when start-up or the
// install failed, 2 when the user ended it without installing or stopped the install.
// With --silent it installs without a window, as the setup program does (--help lists
// the options).

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <optional>

#include "desktop/desktop.h"
#include "platform/memory_reuse.h"
#include "headless/setup_command.h"
#include "platform/console.h"
#include "wizard/startup.h"
#include "wizard/wizard_controller.h"
#include "ui/qt_prompts.h"
#include "ui/run_wizard.h"

int main(int argc, char** argv) {
  zar::KeepFreedMemory();
  std::vector<std::string> args = zar::ProgramArguments(argc, argv);
  if (args.size() == 2 && args[0] == "--package") {
    zar::SetDefaultPackagePath(args[1]);
    args.clear();
  }
  if (const std::optional<int> code = zar::RunSetupCommand(args)) return *code;
  // The window reads no arguments, and Qt is not handed any either.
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
