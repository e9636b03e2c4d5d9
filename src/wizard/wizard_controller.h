#pragma once
// The wizard's handlers, written once for every window: each window wires its controls to
// these members under the handler names of its form, and provides the wizard state, the
// prompts and the few window calls they need. Every handler is an error boundary: an
// error that leaves it goes to the error report, and the program ends when the user
// asks for that.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "desktop/desktop.h"
#include "wizard/form_install.h"
#include "wizard/wizard_prompts.h"
#include "wizard/wizard_state.h"
#include "wizard/controlled_window.h"
#include "wizard/worker_run.h"

namespace zar {

// How the program ends, as its exit code says.

class TWizardController {
 public:
  // The window's controller: the install run is RunInstall on desktop. form, window,
  // prompts and desktop must outlive the controller.
  TWizardController(IWizardState& form, IWizardWindow& window, IWizardPrompts& prompts, IDesktop& desktop);
  // The same with other runs in place of the install and of the package check (the
  // tests); without a check, 安装 starts the install at once.
  using TInstallWork = std::function<TRunOutcome(IWizardState&)>;
  TWizardController(IWizardState& form, IWizardWindow& window, IWizardPrompts& prompts, TInstallWork install,
                    TWorkerRun::TWork check = {});
  // A run still going is stopped and waited for.
  ~TWizardController();
  TWizardController(const TWizardController&) = delete;
  TWizardController& operator=(const TWizardController&) = delete;

  // Whether the install run is going on: from the click on "安装" (the run waiting for
  // the package check, if that still goes on) until the window has shown how it ended.
  // While it runs only BtncloseClick and the close box answer: the run's own page offers nothing else, and clicks that reach the parameters page
  // before the install page shows are dropped.
  bool Installing() const { return run_ != nullptr || installWaits_; }
  // The exit code for the program if it ends now: kExitCancelled until a run has ended
  // (and after a run that refused before its first write), kExitInstalled after an
  // install, kExitFailed after a failed run, an error report that ended the program, or
  // once the package check found the package damaged.
  int ExitCode() const { return exitCode_; }

  // Building the form: RunStartup, then the package check starts on a worker thread:
  // every entry is read while the user reads the licence and chooses, and a damaged
  // package goes to the error report before anything is written.
  void FormCreate();
  void CheckBox1Change();  // "您必须接受【授权协议】才能安装此软件。"
  void BitBtn1Click();     // "我接受"
  void BitBtn6Click();     // "上一步"
  void BitBtn5Click();     // "浏览..."
  // "安装": starts RunInstall on a worker thread and returns; the window shows its
  // progress, and RunEnded reports how it ended. While the package check still goes on,
  // the install page shows the check's progress and the run starts when it has ended;
  // after a failed check the run never starts, and the check's error is reported again.
  void BitBtn3Click();
  void BitBtn4Click();  // "取消" on the parameters page: asks first
  // "取消" on the licence page, "完成" and "关闭" on the install page. During the install
  // run: asks whether to stop it, the run waiting between two files meanwhile; 是 ends
  // the program once the run has stopped, 否 lets it go on.
  void BtncloseClick();
  // The close box: true when the window may close (the program then ends). It ends the
  // program without asking on every page, unless the install runs: then it is
  // BtncloseClick's question, and the window stays. While the run waits for the check,
  // nothing is written yet: the program ends without asking.
  bool CloseBox();

 private:
  // Runs a handler; an error that leaves it is shown in the error report.
  void Guarded(const std::function<void()>& handler);
  void EndProgram();
  void Close();
  // False when the program must not end now: during the install run the user is asked
  // whether to stop it, and the program ends when it has stopped.
  bool MayEnd();
  // The worker's run has ended: the window shows its last lines, takes the file table
  // back, reports an error, and ends the program if the user chose to stop the run.
  void RunEnded();
  void StartInstall();
  // The check has ended: a waiting install starts, or the check's error is reported.
  void CheckEnded();

  IWizardState& form_;
  IWizardWindow& window_;
  IWizardPrompts& prompts_;
  TInstallWork install_;
  TWorkerRun::TWork check_;
  // How the last install run ended; written by the worker, read once it has ended.
  TRunOutcome outcome_ = TRunOutcome::Refused;
  std::string checkError_;    // the failed check's text; empty while none failed
  bool installWaits_ = false;  // 安装 was clicked while the check went on
  std::chrono::steady_clock::time_point installClicked_;
  bool ending_ = false;
  int exitCode_ = kExitCancelled;
  // Never both at once: the install starts only once the check has ended.
  std::unique_ptr<TWorkerRun> checkRun_;
  std::unique_ptr<TWorkerRun> run_;  // last: ends first
};

}  // namespace zar
