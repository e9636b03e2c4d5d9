#include "setup/wizard_controller.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/paths.h"
#include "setup/install_run.h"
#include "setup/startup.h"

namespace zar {

namespace {

constexpr char kUnknownErrorMessage[] = "未知错误";

}  // namespace

TWizardController::TWizardController(IWizardState& form, IWizardWindow& window, IWizardPrompts& prompts,
                                     IDesktop& desktop)
    : TWizardController(form, window, prompts, [&desktop](IWizardState& state) { RunInstall(state, desktop); }) {}

TWizardController::TWizardController(IWizardState& form, IWizardWindow& window, IWizardPrompts& prompts,
                                     TWorkerRun::TWork install)
    : form_(form), window_(window), prompts_(prompts), install_(std::move(install)) {}

TWizardController::~TWizardController() = default;

void TWizardController::Guarded(const std::function<void()>& handler) {
  // Nothing may be thrown through the window's event loop: this is where errors end.
  std::string message;
  try {
    handler();
    return;
  } catch (const std::exception& error) {
    message = error.what();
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
  Guarded([this] { RunStartup(form_); });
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
    const std::string value = ProposedInstallSubdir(form_.Memo4());
    // The package's folder always goes below the chosen directory, never the chosen
    // directory alone.
    if (!value.empty()) form_.SetEdit1Text(JoinPath(chosen, value));
  });
}

void TWizardController::BitBtn3Click() {
  if (Installing()) return;
  Guarded([this] {
    window_.DisableFinish();
    installClicked_ = std::chrono::steady_clock::now();
    run_ = std::make_unique<TWorkerRun>(form_, window_.WindowThread(), install_,
                                        [this] { Guarded([this] { RunEnded(); }); });
  });
}

void TWizardController::RunEnded() {
  if (!Installing()) return;
  std::exception_ptr error;
  bool stopped = false;
  {
    const std::unique_ptr<TWorkerRun> ended = std::move(run_);
    error = ended->End();
    stopped = ended->StopRequested();
    exitCode_ = error ? kExitFailed : stopped ? kExitCancelled : kExitInstalled;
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
  if (!Installing()) return true;
  // Asked once: a run that is stopping ends the program when it has stopped.
  if (run_->StopRequested()) return false;
  // The run waits between two files while the question is open.
  run_->Hold();
  const bool stop = prompts_.Ask(kStopInstallQuestion);
  // The run may have ended while the question was open.
  if (!Installing()) return true;
  if (stop) run_->RequestStop();
  run_->Resume();
  return false;
}

}  // namespace zar
