// The setup wizard's window: installs the package myzib.dat from the current directory, or
// the package that the setup program hands it with `--package FILE` (the setup program,
// free of Qt, starts this one). Exits with 0 after an install, 1 when start-up or the
// install failed, 2 when the user ended it without installing or stopped the install.
// With --silent it installs without a window, as the setup program does (--help lists
// the options).

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <iostream>

#include "desktop/desktop.h"
#include "platform/console.h"
#include "platform/memory_reuse.h"
#include "package/run_messages.h"
#include "headless/setup_arguments.h"
#include "headless/silent_log.h"
#include "headless/silent_setup.h"
#include "wizard/startup.h"
#include "wizard/wizard_controller.h"
#include "ui/qt_prompts.h"
#include "ui/run_wizard.h"

namespace {

// No window, no display needed: messages go to the log file and to standard error.
int RunSilent(const zar::TSetupArguments& arguments) {
  std::unique_ptr<zar::TSilentLog> log;
  try {
    log = std::make_unique<zar::TSilentLog>(arguments.Log, &std::cerr);
  } catch (const std::exception& error) {
    std::cerr << zar::RunFailureText(error) << '\n';
    return zar::kExitFailed;
  }
  const std::unique_ptr<zar::IDesktop> desktop = zar::MakePlatformDesktop();
  return zar::RunSilentSetup(arguments, *log, *desktop);
}

}  // namespace

int main(int argc, char** argv) {
  zar::KeepFreedMemory();
  std::vector<std::string> args = zar::ProgramArguments(argc, argv);
  if (args.size() == 2 && args[0] == "--package") {
    zar::SetDefaultPackagePath(args[1]);
    args.clear();
  }
  if (!args.empty()) {
    const zar::TConsoleSession console;
    try {
      const zar::TSetupArguments arguments = zar::ParseSetupArguments(args);
      if (arguments.Mode == zar::TSetupMode::Help) {
        std::cout << zar::SetupUsageText();
        return 0;
      }
      if (arguments.Mode == zar::TSetupMode::Silent) return RunSilent(arguments);
    } catch (const zar::ESetupUsage& error) {
      std::cerr << error.what() << '\n' << zar::SetupUsageText();
      return zar::kExitFailed;
    }
  }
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
