#pragma once
// What both wizard windows' forms share: the wizard state over the window's controls,
// and the handlers under the names the form gives them, each a forward to the
// controller. A window derives its form from this, builds its controls and binds them.

#include <memory>
#include <optional>
#include <string>

#include "desktop/desktop.h"
#include "formats/string_grid.h"
#include "wizard/wizard_controller.h"
#include "wizard/wizard_prompts.h"
#include "wizard/wizard_state.h"
#include "wizard/controlled_window.h"

namespace zar {

// The window's controls that the wizard state hands out as they are.
struct TWizardControls {
  IMemo& Memo2;
  IMemo& Memo3;
  IMemo& Memo4;
  TStringGrid& SGrid1;
  ICheckBox& rbtn1;
  ICheckBox& rbtn2;
  ICheckBox& rbtn3;
  ILabel& Label6;
  ILabel& Label8;
  IProgressBar& pbar;
};

class TWizardFormBase : public IWizardState {
 public:
  // Whether the install run is going on: from the click on "安装" until the window has
  // shown how the run ended.
  bool Installing() const { return controller_->Installing(); }
  // The program's exit code when it ends now (TWizardController::ExitCode).
  int ExitCode() const { return controller_->ExitCode(); }

  // The handlers, each wired to its control; TWizardController holds their bodies and
  // routes their errors to the error report.
  void FormCreate() { controller_->FormCreate(); }
  void CheckBox1Change() { controller_->CheckBox1Change(); }
  void BitBtn1Click() { controller_->BitBtn1Click(); }
  void BitBtn6Click() { controller_->BitBtn6Click(); }
  void BitBtn5Click() { controller_->BitBtn5Click(); }
  void BitBtn3Click() { controller_->BitBtn3Click(); }
  void BitBtn4Click() { controller_->BitBtn4Click(); }
  void BtncloseClick() { controller_->BtncloseClick(); }

  IMemo& Memo2() override { return controls_->Memo2; }
  IMemo& Memo3() override { return controls_->Memo3; }
  IMemo& Memo4() override { return controls_->Memo4; }
  TStringGrid& SGrid1() override { return controls_->SGrid1; }
  ICheckBox& rbtn1() override { return controls_->rbtn1; }
  ICheckBox& rbtn2() override { return controls_->rbtn2; }
  ICheckBox& rbtn3() override { return controls_->rbtn3; }
  ILabel& Label6() override { return controls_->Label6; }
  ILabel& Label8() override { return controls_->Label8; }
  IProgressBar& pbar() override { return controls_->pbar; }
  void ShowMessage(const std::string& text) override { prompts_->Message(text); }

 protected:
  // Once the window's controls exist, before the first handler. controls, window,
  // prompts and desktop must outlive the binding.
  void Bind(const TWizardControls& controls, IWizardWindow& window, IWizardPrompts& prompts, IDesktop& desktop);
  // In the window's destructor, before its controls go: a run still going stops.
  void Unbind() { controller_.reset(); }
  // The close box: true when the window may close.
  bool CloseBox() { return controller_->CloseBox(); }

 private:
  std::optional<TWizardControls> controls_;
  IWizardPrompts* prompts_ = nullptr;
  std::unique_ptr<TWizardController> controller_;
};

}  // namespace zar
