#include "wizard/wizard_controller.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "package/run_messages.h"
#include "wizard/form_install.h"
#include "package/package_integrity.h"
#include "wizard/startup.h"

namespace zar {

namespace {

constexpr char kUnknownErrorMessage[] = "未知错误";

}  // namespace

TWizardController::TWizardController(IWizardState& form, IWizardWindow& window, IWizardPrompts& prompts,
                                     IDesktop& desktop)
    : TWizardController(
          form, window, prompts, [&desktop](IWizardState& state) { return RunInstall(state, desktop); },
          [](IWizardState& state) { CheckPackageEntries(DefaultPackagePath(), state); }) {}

TWizardController::TWizardController(IWizardState& form, IWizardWindow& window, IWizardPrompts& prompts,
                                     TInstallWork install, TWorkerRun::TWork check)
    : form_(form), window_(window), prompts_(prompts), install_(std::move(install)), check_(std::move(check)) {}

TWizardController::~TWizardController() = default;

void TWizardController::Guarded(const std::function<void()>& handler) {
  // Nothing may be thrown through the window's event loop: this is where errors end.
  std::string message;
  try {
    handler();
    return;
  } catch (const std::exception& error) {
    message = RunFailureText(error);
  } catch (...) {
    message = kUnknownErrorMessage;
  }
  if (prompts_.ReportError(message)) return;
  exitCode_ = kExitFailed;
  EndProgram();
}

void TWizardController::EndProgram() {
  ending_ = true;
  form_.Terminate();
}

void TWizardController::Close() {
  window_.CloseWindow();
  EndProgram();
}

// Handlers

void TWizardController::FormCreate() {
  Guarded([this] {
    try {
      RunStartup(form_);
    } catch (const std::exception& error) {
      throw Exception(StartupFailureText(error, DefaultPackagePath()));
    }
    // A missing package has been reported and ends the program; one that start-up could
    // not read has been reported too, and never gets here.
    if (!check_ || !FileExists(DefaultPackagePath())) return;
    checkRun_ = std::make_unique<TWorkerRun>(form_, window_.WindowThread(), check_,
                                             [this] { Guarded([this] { CheckEnded(); }); });
  });
}

void TWizardController::CheckEnded() {
  if (!checkRun_) return;
  std::exception_ptr error;
  {
    const std::unique_ptr<TWorkerRun> ended = std::move(checkRun_);
    error = ended->End();
  }
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      checkError_ = StartupFailureText(e, DefaultPackagePath());
    } catch (...) {
      checkError_ = kUnknownErrorMessage;
    }
    exitCode_ = kExitFailed;
  }
  const bool installWaited = std::exchange(installWaits_, false);
  if (installWaited) {
    // The run shows its own page once the folder and the type have passed: until then
    // the parameters stay where the user can correct them.
    form_.SetPageIndex(kParametersPage);
    if (checkError_.empty()) return StartInstall();
    window_.EnableFinish(std::chrono::milliseconds(0));
  }
  if (!checkError_.empty()) Guarded([this] { throw Exception(checkError_); });
}

void TWizardController::CheckBox1Change() {
  if (Installing()) return;
  // Unticking the box again does not take the permission back; BitBtn1Click checks it.
  Guarded([this] { window_.EnableAccept(); });
}

void TWizardController::BitBtn1Click() {
  if (Installing()) return;
  Guarded([this] {
    if (window_.LicenceAccepted()) form_.SetPageIndex(kParametersPage);
  });
}

void TWizardController::BitBtn6Click() {
  if (Installing()) return;
  Guarded([this] { form_.SetPageIndex(kLicencePage); });
}

void TWizardController::BitBtn5Click() {
  if (Installing()) return;
  Guarded([this] {
    const std::string chosen = prompts_.SelectDirectory();
    if (chosen.empty()) return;
    // The package's folder always goes below the chosen directory, never the chosen
    // directory alone.
    form_.SetEdit1Text(JoinPath(chosen, ProposedInstallSubdir(MemoLines(form_.Memo4()))));
  });
}

void TWizardController::BitBtn3Click() {
  if (Installing()) return;
  Guarded([this] {
    // A damaged package is never installed: nothing is written.
    if (!checkError_.empty()) throw Exception(checkError_);
    window_.DisableFinish();
    installClicked_ = std::chrono::steady_clock::now();
    if (!checkRun_) return StartInstall();
    installWaits_ = true;
    form_.SetPageIndex(kInstallPage);
  });
}

void TWizardController::StartInstall() {
  outcome_ = TRunOutcome::Refused;
  run_ = std::make_unique<TWorkerRun>(
      form_, window_.WindowThread(), [this](IWizardState& state) { outcome_ = install_(state); },
      [this] { Guarded([this] { RunEnded(); }); });
}

void TWizardController::RunEnded() {
  if (!run_) return;
  std::exception_ptr error;
  bool stopped = false;
  {
    const std::unique_ptr<TWorkerRun> ended = std::move(run_);
    error = ended->End();
    stopped = ended->StopRequested();
    // A stop asked for after the last file leaves the install in place, and says so.
    if (error || outcome_ == TRunOutcome::Failed) {
      exitCode_ = kExitFailed;
    } else if (outcome_ == TRunOutcome::Installed) {
      exitCode_ = kExitInstalled;
    } else if (stopped || outcome_ == TRunOutcome::Stopped) {
      exitCode_ = kExitCancelled;
    }
    // A refusal changes nothing: the user corrects the input, or ends without an install.
    // The run filled columns 4 and 5 of its own copy; a view of the form's grid keeps
    // following it.
    TStringGrid& grid = form_.SGrid1();
    std::function<void()> observer = std::move(grid.OnChange);
    grid = std::move(ended->Grid());
    grid.OnChange = std::move(observer);
    if (grid.OnChange) grid.OnChange();
  }
  // "完成" stands where "安装" stood: never within a double click of the click on
  // "安装", so that its second click cannot end the wizard.
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - installClicked_);
  window_.EnableFinish(std::max(window_.DoubleClickTime() - elapsed, std::chrono::milliseconds(0)));
  if (error) Guarded([&error] { std::rethrow_exception(error); });
  // The program may be ending already: the error report's end, or the close box.
  if (stopped && !ending_) BtncloseClick();
}

void TWizardController::BitBtn4Click() {
  if (Installing()) return;
  Guarded([this] {
    if (prompts_.Ask(kQuitQuestion)) Close();
  });
}

void TWizardController::BtncloseClick() {
  Guarded([this] {
    if (MayEnd()) Close();
  });
}

bool TWizardController::CloseBox() {
  bool mayClose = false;
  Guarded([this, &mayClose] { mayClose = MayEnd(); });
  if (mayClose) EndProgram();
  return mayClose;
}

bool TWizardController::MayEnd() {
  if (!run_) return true;
  // Asked once: a run that is stopping ends the program when it has stopped.
  if (run_->StopRequested()) return false;
  // The run waits between two files while the question is open.
  run_->Hold();
  const bool stop = prompts_.Ask(kStopInstallQuestion);
  // The run may have ended while the question was open.
  if (!run_) return true;
  if (stop) run_->RequestStop();
  run_->Resume();
  return false;
}

}  // namespace zar
