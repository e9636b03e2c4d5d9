#pragma once
// The wizard window: one fixed-size form whose controls hold the whole wizard state. The
// layout comes from wizard_form.ui; the handlers delegate to the setup flow, which sees
// the form through IWizardState.

#include <QWidget>
#include <chrono>
#include <memory>
#include <string>

#include "desktop/desktop.h"
#include "formats/string_grid.h"
#include "wizard/wizard_form_base.h"
#include "wizard/controlled_window.h"
#include "ui/prompts.h"

namespace Ui {
class TFrmsetup;
}

namespace zar {

class TQtWindowThread;

class TFrmsetup final : public QWidget, public TWizardFormBase, private IWizardWindow {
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
  // IWizardState, besides what the base hands out.
  std::string Edit1Text() const override;
  void SetEdit1Text(const std::string& text) override;
  int32_t PageIndex() const override;
  void SetPageIndex(int32_t page) override;
  std::string Caption() const override;
  void SetCaption(const std::string& caption) override;
  void ProcessMessages() override;
  void Terminate() override;
  TWindowHandle WindowHandle() const override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct TAdapters;
  class TFormPrompts;

  // IWizardWindow
  bool LicenceAccepted() const override;
  void EnableAccept() override;
  void DisableFinish() override;
  void EnableFinish(std::chrono::milliseconds delay) override;
  std::chrono::milliseconds DoubleClickTime() const override;
  void CloseWindow() override;
  IWindowThread& WindowThread() override;

  void ConnectHandlers();
  // Gives the focus, with its visible mark, to the first control of the shown page in tab
  // order that is shown and enabled.
  void FocusFirstControl();
  // Follows the grid's column widths and row heights in SGrid1's view.
  void ApplyGridSizes();

  TStringGrid grid_;
  std::unique_ptr<Ui::TFrmsetup> ui_;
  std::unique_ptr<TAdapters> adapters_;  // declared after grid_: detaches from it first
  std::unique_ptr<TFormPrompts> prompts_;
  std::unique_ptr<TQtWindowThread> windowThread_;
  bool terminated_ = false;
};

// The program's one wizard form while it exists (the most recently built one).
extern TFrmsetup* Frmsetup;

}  // namespace zar
