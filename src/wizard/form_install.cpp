#include "wizard/form_install.h"

namespace zar {

namespace {

// The run's report on the form's controls.
class TFormReport final : public IInstallReport {
 public:
  explicit TFormReport(IWizardState& form) : form_(form) {}
  void Begin() override {
    form_.Memo3().Clear();
    form_.SetPageIndex(kInstallPage);
  }
  IRunLog& Log() override { return form_.Memo3(); }
  void Status(const std::string& caption) override { form_.Label8().SetCaption(caption); }
  // Modal box: the text, caption "提示", information icon, OK.
  void Notice(const std::string& text) override { form_.ShowMessage(text); }
  IProgressBar& Bar() override { return form_.pbar(); }
  void Repaint() override { form_.ProcessMessages(); }
  bool StopRequested() const override { return form_.StopRequested(); }
  TWindowHandle Owner() const override { return form_.WindowHandle(); }

 private:
  IWizardState& form_;
};

}  // namespace

TRunOutcome RunInstall(IWizardState& form, IDesktop& desktop, const TInstallOptions& options) {
  TInstallRequest request;
  request.Package = options.Package;
  request.Directory = form.Edit1Text();
  request.Types.Chosen = {form.rbtn1().Checked(), form.rbtn2().Checked(), form.rbtn3().Checked()};
  request.Settings = form.Memo4().Text();
  request.FileTable = &form.SGrid1();
  request.Start = options.StartAutostart;
  request.Jobs = options.Jobs;
  request.OnBytes = options.OnBytes;
  request.AfterPlaced = options.AfterPlaced;
  TFormReport report(form);
  const TInstallOutcome outcome = RunInstall(request, report, desktop);
  // The window's error box shows it, as it shows every error of a handler.
  if (outcome.Error) throw Exception(outcome.Message);
  return outcome.Kind;
}

}  // namespace zar
