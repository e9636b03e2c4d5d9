#include "wizard/startup.h"

#include "formats/settings.h"
#include "package/install_base.h"
#include "package/package_integrity.h"
#include "package/package_layout.h"
#include "platform/file_system.h"

namespace zar {

namespace {

constexpr char kTitleSuffix[] = "安装程序";
// The bar's steps: a package of any size moves it smoothly, and no count overflows.
constexpr int32_t kBarSteps = 1000;

}  // namespace

TSettingsLines MemoLines(const IMemo& memo) {
  // Line by line: a window's memo hands out all its lines at once only as a copy.
  return [&memo](const std::function<void(std::string_view line)>& visit) {
    const int32_t count = memo.Count();
    for (int32_t i = 0; i < count; ++i) visit(memo.Line(i));
  };
}

void CheckPackageEntries(const std::string& package, IWizardState& form) {
  IProgressBar& bar = form.pbar();
  bar.SetMax(kBarSteps);
  bar.SetPosition(0);
  TEntryCheckReport report;
  report.Progress = [&bar](int64_t done, int64_t total) {
    if (total > 0) bar.SetPosition(static_cast<int32_t>(static_cast<double>(done) / static_cast<double>(total) * kBarSteps));
  };
  report.StopRequested = [&form] { return form.StopRequested(); };
  zar::CheckPackageEntries(package, report);
}

void RunStartup(IWizardState& form) { RunStartup(form, DefaultPackagePath()); }

void RunStartup(IWizardState& form, const std::string& package) {
  if (!FileExists(package)) {
    form.ShowMessage(kMissingArchiveMessage);
    form.Terminate();
    return;
  }
  UnpackSetupData(form, package);
  ShowInstallTypes(form);

  const TSettingsLines settings = MemoLines(form.Memo4());
  settings([&form](std::string_view line) {
    if (HasKey(line, kKeyProjectName)) form.SetCaption(ValueAfterEquals(line) + kTitleSuffix);
  });
  // Always a full path: a package without a usable folder still gets one below the base
  // folder, never the layout's placeholder, which the run would take as a relative folder.
  form.SetEdit1Text(InstallDirPrefix() + ProposedInstallSubdir(settings));
  form.SetPageIndex(kLicencePage);
}

void UnpackSetupData(IWizardState& form, const std::string& package) {
  TSetupDataVisitor visit;
  visit.Notes = [&form](std::string_view text) { form.Memo2().AssignText(text); };
  visit.Settings = [&form](std::string_view text) { form.Memo4().AssignText(text); };
  visit.FileTable = [&form](std::string_view text, const std::string& path) {
    LoadFileTable(form.SGrid1(), text, path);
  };
  UnpackSetupData(package, visit);
}

void ShowInstallTypes(IWizardState& form) {
  const TInstallTypes offered = OfferedTypes(form.SGrid1());
  if (offered.Client() && !form.rbtn2().Visible()) form.rbtn2().SetVisible(true);
  if (offered.Server() && !form.rbtn3().Visible()) form.rbtn3().SetVisible(true);
  if (!form.rbtn2().Visible() && !form.rbtn3().Visible()) {
    form.rbtn1().SetChecked(true);
    form.rbtn1().SetVisible(true);
  } else {
    form.Label6().SetLeft(form.rbtn1().Left());
    form.rbtn1().SetVisible(false);
  }
}

}  // namespace zar
