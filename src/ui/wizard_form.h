#pragma once
// The wizard window: one fixed-size form whose controls hold the whole wizard state. The
// layout comes from wizard_form.ui; the handlers delegate to the setup flow, which sees
// the form through IWizardState.

#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "desktop/desktop.h"
#include "formats/string_grid.h"
#include "setup/wizard_state.h"
#include "ui/prompts.h"

namespace Ui {
class TFrmsetup;
}

namespace zar {

class TCheckBoxControl;
class TInstallWorker;
class TLabelControl;
class TMemoLines;
class TProgressControl;
class TStringGridModel;

inline constexpr char kQuitQuestion[] = "您确实要退出安装程序吗？";
inline constexpr char kStopInstallQuestion[] = "安装尚未完成，确定要中断安装吗？";

class TFrmsetup final : public QWidget, public IWizardState {
  Q_OBJECT

 public:
  // Builds the controls from the layout, centres the window and runs start-up
  // (FormCreate). prompts and desktop must outlive the form. An error that leaves
  // start-up goes to the error report, not to the caller.
  TFrmsetup(IPrompts& prompts, IDesktop& desktop, QWidget* parent = nullptr);
  ~TFrmsetup() override;
  TFrmsetup(const TFrmsetup&) = delete;
  TFrmsetup& operator=(const TFrmsetup&) = delete;

  // Whether the program was asked to end: by start-up, a button, the close box or the
  // error report.
  bool Terminated() const { return terminated_; }
  // Whether the install run is going on: from the click on "安装" until the window has
  // shown how the run ended.
  bool Installing() const { return install_ != nullptr; }

  // The handlers, each wired to its control. Errors they raise propagate; the wiring
  // routes them to the error report. While the install runs, only BtncloseClick (and the
  // close box) answer: the run's own page offers nothing else, and clicks that reach the
  // parameters page before the install page shows are dropped.
  void FormCreate();       // building the form: RunStartup
  void CheckBox1Change();  // "您必须接受【授权协议】才能安装此软件。"
  void BitBtn1Click();     // "我接受"
  void BitBtn6Click();     // "上一步"
  void BitBtn5Click();     // "浏览..."
  // "安装": starts RunInstall on a worker thread and returns; the window shows its
  // progress and reports how it ended (InstallEnded).
  void BitBtn3Click();
  void BitBtn4Click();  // "取消" on the parameters page: asks first
  // "取消" on the licence page, "完成" and "关闭" on the install page. During the install
  // run: asks whether to stop it; "yes" ends the program once the run has stopped.
  void BtncloseClick();

  // IWizardState
  IMemo& Memo2() override;
  IMemo& Memo3() override;
  IMemo& Memo4() override;
  TStringGrid& SGrid1() override { return grid_; }
  std::string Edit1Text() const override;
  void SetEdit1Text(const std::string& text) override;
  ICheckBox& rbtn1() override;
  ICheckBox& rbtn2() override;
  ICheckBox& rbtn3() override;
  ILabel& Label6() override;
  ILabel& Label8() override;
  IProgressBar& pbar() override;
  int32_t PageIndex() const override;
  void SetPageIndex(int32_t page) override;
  std::string Caption() const override;
  void SetCaption(const std::string& caption) override;
  void ShowMessage(const std::string& text) override;
  void ProcessMessages() override;
  void Terminate() override;
  TWindowHandle WindowHandle() const override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  struct TAdapters;

  // Runs a handler; an error that leaves it is shown in the error report, and the
  // program ends when the user asks for that.
  void Guarded(const std::function<void()>& handler);
  void ReportError(const std::string& message);
  void ConnectHandlers();
  // The worker's run has ended: the window shows its last lines, takes the file table
  // back, reports an error and ends the program if the user chose to stop the run.
  void InstallEnded();
  // False when the program must not end now: during the install run the user is asked
  // whether to stop it, and the program ends when it has stopped.
  bool MayEnd();
  // "完成" again, but never within a double-click of the click on "安装", so that the
  // second click of a double click cannot end the wizard.
  void EnableFinish();
  // Follows the grid's column widths and row heights in SGrid1's view.
  void ApplyGridSizes();

  IPrompts& prompts_;
  IDesktop& desktop_;
  TStringGrid grid_;
  std::unique_ptr<Ui::TFrmsetup> ui_;
  std::unique_ptr<TAdapters> adapters_;  // declared after grid_: detaches from it first
  std::unique_ptr<TInstallWorker> install_;  // declared after the adapters: ends first
  QElapsedTimer installClicked_;
  bool terminated_ = false;
};

// The program's one wizard form while it exists (the most recently built one).
extern TFrmsetup* Frmsetup;

}  // namespace zar
