#include "headless/headless_install.h"

#include <optional>

#include "formats/string_grid.h"
#include "formats/text_lines.h"
#include "package/install_base.h"
#include "package/install_dir_guard.h"
#include "package/package_layout.h"
#include "package/package_integrity.h"
#include "package/setup_data.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace zar {

namespace {

// A bar nobody looks at.
class TUnseenBar final : public IProgressBar {
 public:
  int32_t Max() const override { return max_; }
  void SetMax(int32_t max) override { max_ = max; }
  int32_t Position() const override { return position_; }
  void SetPosition(int32_t position) override { position_ = position; }

 private:
  int32_t max_ = 100;
  int32_t position_ = 0;
};

class THeadlessReport final : public IInstallReport {
 public:
  THeadlessReport(const THeadlessInstall& install, const THeadlessOutput& output)
      : install_(install), output_(output), log_(output.Line) {}
  void Begin() override { log_.Clear(); }
  IRunLog& Log() override { return log_; }
  void Status(const std::string&) override {}
  void Notice(const std::string& text) override {
    if (output_.Notice) output_.Notice(text);
  }
  IProgressBar& Bar() override { return bar_; }
  bool StopRequested() const override { return install_.StopRequested && install_.StopRequested(); }

 private:
  const THeadlessInstall& install_;
  const THeadlessOutput& output_;
  TKeptRunLog log_;
  TUnseenBar bar_;
};

// What ended the run before its log began.
TInstallOutcome Ended(const THeadlessOutput& output, TRunOutcome kind, const std::string& text) {
  if (output.Error) output.Error(text, false);
  return {kind, text, true};
}

// The boxes start-up ticks, then the types asked for; a type the package does not offer
// is no choice.
TInstallTypes ChosenTypes(const TStringGrid& table, const std::vector<std::string>& names) {
  const TInstallTypes offered = OfferedTypes(table);
  std::string offeredNames;
  for (size_t i = 0; i < kInstallTypeNames.size(); ++i) {
    if (offered.Chosen[i]) offeredNames += (offeredNames.empty() ? "" : ", ") + std::string(kInstallTypeNames[i]);
  }
  TInstallTypes chosen;
  // Start-up ticks the single machine when it is all the package offers.
  chosen.Chosen[0] = offered.Single();
  for (const std::string& name : names) {
    const std::optional<size_t> index = InstallTypeIndex(name);
    if (!index || !offered.Chosen[*index])
      throw Exception(kTypeNotOffered + name + "（此安装包提供：" + offeredNames + "）");
    chosen.Chosen[*index] = true;
  }
  return chosen;
}

}  // namespace

TInstallOutcome RunHeadlessInstall(const THeadlessInstall& install, IDesktop& desktop, const THeadlessOutput& output) {
  if (!FileExists(install.Package)) {
    if (output.Notice) output.Notice(kMissingArchiveMessage);
    return {TRunOutcome::Refused, kMissingArchiveMessage};
  }
  TInstallRequest request;
  TStringGrid table;
  try {
    TSetupDataVisitor visit;
    visit.Settings = [&request](std::string_view text) { request.Settings = ParseTextLines(text); };
    visit.FileTable = [&table](std::string_view text, const std::string& path) { LoadFileTable(table, text, path); };
    UnpackSetupData(install.Package, visit);
    if (install.CheckFirst) {
      // As the window does before its first write: a damaged package writes nothing.
      TEntryCheckReport check;
      check.StopRequested = install.StopRequested;
      CheckPackageEntries(install.Package, check);
      if (install.StopRequested && install.StopRequested()) {
        if (output.Line) output.Line(kInstallStoppedLog);
        return {TRunOutcome::Stopped, kInstallStoppedLog};
      }
    }
    if (!install.Dir.empty()) {
      request.Directory = install.Dir;
    } else if (const std::optional<std::string> unsafe = UnsafeInstallDirValue(LinesOf(request.Settings.Lines))) {
      // The window shows the base folder alone then and lets the user choose; without a
      // window nobody chooses, and the base folder is nobody's choice.
      RefuseUnsafePath(*unsafe);
    } else {
      request.Directory = InstallDirPrefix() + ProposedInstallSubdir(LinesOf(request.Settings.Lines));
    }
    request.Types = ChosenTypes(table, install.Types);
  } catch (const std::exception& error) {
    return Ended(output, TRunOutcome::Refused, StartupFailureText(error, install.Package));
  }
  request.Package = install.Package;
  request.FileTable = &table;
  request.Start = install.Start;
  request.Jobs = install.Jobs;
  request.OnBytes = install.OnBytes;
  if (output.Begun) {
    output.Begun(LastSettingsValue(LinesOf(request.Settings.Lines), kKeyProjectName),
                 LastSettingsValue(LinesOf(request.Settings.Lines), kKeyVersion), request.Directory);
  }
  THeadlessReport report(install, output);
  TInstallOutcome outcome = RunInstall(request, report, desktop);
  // Only a failure once the log began is in the log already.
  if (outcome.Error && output.Error) output.Error(outcome.Message, outcome.Kind == TRunOutcome::Failed);
  return outcome;
}

}  // namespace zar
