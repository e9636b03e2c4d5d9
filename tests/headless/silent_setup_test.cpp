// Setup without a window: the whole flow from start-up to the end, each case with its exit
// code, its log and the install directory it leaves.

#include "headless/silent_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "install/install_run.h"
#include "support/recording_desktop.h"
#include "support/test_environment.h"
#include "support/test_package.h"

namespace zar {
namespace {

using testing::Package;
using testing::TRecordingDesktop;
using testing::TTestEnvironment;

// How a case's package is made: never saved, saved whole, saved with one byte of a stored entry
// altered, or proposing an install directory that climbs out through "..".
enum class TPackageKind { Missing, Whole, DamagedEntry, UnsafeProposal };

struct TSilentCase {
  const char* Label;
  TPackageKind Kind;
  std::vector<std::string> Types;
  // False leaves Dir unset, so the directory the package proposes is the one the run uses.
  bool GiveDir;
  size_t StopAfterLines;  // 0: never stopped
  int ExitCode;
  // The log's lines; "<dir>" stands for the install directory. With Installed, only its
  // first line and its end are compared.
  std::vector<std::string> Log;
  bool Installed;
  // How the last line for a fleet's log collector says it ended.
  const char* Ending;
};

// The last two log lines of an install: the server file written and the one desktop shortcut made.
const std::vector<std::string> kInstalledLogEnd = {"<dir>/server/s.txt己生成", "创建快捷-A-成功!"};

// Every refused case exits with kExitFailed and leaves no directory; in the stopped case the third
// log line raises the stop, so the run then logs its interruption and its undo and exits with
// kExitCancelled.
const TSilentCase kCases[] = {
    {"installs_the_types_asked_for", TPackageKind::Whole, {"server"}, true, 0, kExitInstalled,
     {"安装目录：<dir>"}, true, "已安装"},
    {"missing_package", TPackageKind::Missing, {"server"}, true, 0, kExitFailed, {"安装文件己丢失！"}, false, "已拒绝，未做任何更改"},
    {"damaged_entry_writes_nothing", TPackageKind::DamagedEntry, {"server"}, true, 0, kExitFailed,
     {"安装包中的文件\"b.txt\"已损坏："}, false, "已拒绝，未做任何更改"},
    {"type_the_package_lacks", TPackageKind::Whole, {"client"}, true, 0, kExitFailed,
     {"安装包不提供此安装类型：client（此安装包提供：server）"}, false, "已拒绝，未做任何更改"},
    {"no_type_for_a_package_of_types", TPackageKind::Whole, {}, true, 0, kExitFailed, {"请选择安装类型"}, false, "已拒绝，未做任何更改"},
    {"unsafe_proposal_without_dir", TPackageKind::UnsafeProposal, {"server"}, false, 0, kExitFailed,
     {"安装包中的路径不安全：\"../out\""}, false, "已拒绝，未做任何更改"},
    {"stopped_mid_run_is_undone", TPackageKind::Whole, {"server"}, true, 3, kExitCancelled,
     {"安装目录：<dir>", "<dir>/read1.txt己生成", "<dir>/read3.txt己生成", "安装已中断", "安装前的状态已恢复"}, false, "已中断，已撤销"},
};

class SilentSetupTest : public ::testing::TestWithParam<TSilentCase> {
 protected:
  std::string Dir() const { return env_ / "inst"; }
  std::string Shown(const std::string& line) const {
    std::string shown = line;
    if (const size_t at = shown.find("<dir>"); at != std::string::npos) shown.replace(at, 5, Dir());
    return shown;
  }

  TTestEnvironment env_;
  TRecordingDesktop desktop_;
};

TEST_P(SilentSetupTest, RunsTheWholeFlow) {
  const TSilentCase& c = GetParam();
  // a.txt lands at the top of the install directory and s.txt under server/, as the installed case
  // reads back.
  const testing::TPackageFiles files = {{"a.txt", "AAAA"}, {"b.txt", "BBBBBBBB"}, {"s.txt", "server"}};
  // The second setting asks for a desktop shortcut to a.txt named A, which the installed case
  // counts.
  const std::vector<std::string> settings = {c.Kind == TPackageKind::UnsafeProposal ? "安装目录=../out" : "安装目录=x",
                                             "桌面快捷=a.txt-A"};
  // Stored entries keep their bytes visible, so one can be altered in place.
  const TArchiveWriter writer = Package({{"公共组", "a.txt", ""}, {"服务端", "s.txt", "server"}}, settings, files, 0);
  if (c.Kind != TPackageKind::Missing) env_.SaveArchive(writer);
  if (c.Kind == TPackageKind::DamagedEntry) {
    std::string bytes = writer.Bytes();
    // rfind takes the last copy of the entry's bytes in the archive; changing one letter keeps
    // every length, so only the bytes themselves are wrong.
    bytes[bytes.rfind("BBBBBBBB")] = 'b';
    // Overwrites the archive just saved, so the run reads the damaged copy.
    WriteFileAtomic(env_.Archive(), bytes);
  }

  std::vector<std::string> log;
  bool stop = false;
  TSilentRun run;
  run.Types = c.Types;
  if (c.GiveDir) run.Dir = Dir();
  run.Log = [&](const std::string& line) {
    log.push_back(line);
    // The stop is raised from inside the log callback once the log holds StopAfterLines lines;
    // with 0 it never is, as the size is already at least 1 by then.
    if (log.size() == c.StopAfterLines) stop = true;
  };
  run.StopRequested = [&stop] { return stop; };
  run.Jobs = 1;
  std::vector<std::string> records;
  // Record receives the start and end lines for a fleet's log collector, kept apart from the
  // install log.
  run.Record = [&records](const std::string& line) { records.push_back(line); };

  EXPECT_EQ(RunSilentSetup(run, desktop_), c.ExitCode);
  ASSERT_GE(records.size(), 2u);
  EXPECT_TRUE(records.front().starts_with("开始：")) << records.front();
  EXPECT_NE(records.front().find(" 安装包："), std::string::npos) << records.front();
  EXPECT_TRUE(records.front().ends_with("myzib.dat")) << records.front();
  EXPECT_TRUE(records.back().starts_with("结束：")) << records.back();
  // The ending text and the exit code both come from the case, joined as the fleet end line joins
  // them.
  EXPECT_TRUE(records.back().ends_with(std::string(" ") + c.Ending + "，退出码 " + std::to_string(c.ExitCode)))
      << records.back();

  std::vector<std::string> expected;
  for (const std::string& line : c.Log) expected.push_back(Shown(line));
  if (c.Installed) {
    for (const std::string& line : kInstalledLogEnd) expected.push_back(Shown(line));
    ASSERT_GE(log.size(), expected.size());
    log.erase(log.begin() + 1, log.end() - static_cast<std::ptrdiff_t>(kInstalledLogEnd.size()));
    EXPECT_EQ(log, expected);
    EXPECT_EQ(ReadFileBytes(Dir() + "/server/s.txt"), "server");
    EXPECT_EQ(ReadFileBytes(Dir() + "/a.txt"), "AAAA");
    EXPECT_EQ(desktop_.Shortcuts.size(), 1u);
  } else if (c.Kind == TPackageKind::DamagedEntry) {
    // The check names the entry with the reader's reason, which the case leaves out.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].starts_with(expected[0])) << log[0];
  } else {
    EXPECT_EQ(log, expected);
  }
  if (!c.Installed) {
    // A refusal, a failure or a stop alike must leave no install directory and no shortcut.
    EXPECT_FALSE(PathExists(Dir())) << "nothing of the install stays";
    EXPECT_TRUE(desktop_.Shortcuts.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SilentSetupTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Label); });

}  // namespace
}  // namespace zar
