/*
 * Runs whole installs through RunInstall against a TMemoryWizardState form and a
 * TRecordingDesktop, then checks the log lines, progress bar, captions, message boxes, files on
 * disk and desktop calls that result. Most tests use the InstallRunTest fixture: Load saves a
 * package built by Package, runs start-up and leaves the form on the parameters page, and Run then
 * starts the install. Table-driven suites cover typed install directories, group filtering,
 * settings lines, autostart names, the uninstall shortcut, unsafe paths, failed runs, user stops
 * and parallel unpacking. A run that fails after it began changing things is expected to log the
 * failure, undo what it made and leave the unfinished caption.
 */
#include "wizard/form_install.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "formats/archive_reader.h"
#include "formats/archive_writer.h"
#include "formats/memory_stream.h"
#include "platform/directory_lock.h"
#include "platform/errors.h"
#include "platform/system_reason.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "formats/grid_text.h"
#include "install/install_progress.h"
#include "wizard/memory_wizard_state.h"
#include "wizard/startup.h"
#include "support/recording_desktop.h"
#include "support/test_environment.h"
#include "support/test_package.h"

namespace zar {
namespace {

using testing::FileTableText;
using testing::kLoadedTableCols;
using testing::Package;
using testing::SettingsText;
using testing::TAutostartCall;
using testing::TRecordingDesktop;
using testing::TTestEnvironment;
using testing::TShortcutCall;
using testing::TStartCall;
using testing::TTableRow;

using TFiles = testing::TPackageFiles;

// Still the caption after a run stopped by the user or refused before its first write, as
// StopTest, MessageBeforeTheInstallPageIsNoFailedRun and
// DestinationFolderThatCannotBeMadeStopsBeforeAnyFile expect.
const char kWaitCaption[] = "程序安装过程中，请不要随意中断。";
// Set only once a run has gone through to its end.
const char kDoneCaption[] = "程序己安装成功，请点击完成按纽";
// Left by a run that ended with a thrown Exception.
const char kUnfinishedCaption[] = "安装未完成";
// Prefixes the thrown message in the log line that reports a failed run.
const char kFailedLine[] = "安装失败：";
// Follows the failure line only when the run had begun changing things and undid them.
const char kRestoredLine[] = "安装前的状态已恢复";

// Members are declared so that env_ exists before dir_ is computed from it, and each test gets a
// fresh environment, form and recording desktop.
class InstallRunTest : public ::testing::Test {
 protected:
  // Saves the package, runs start-up and leaves the form on the parameters page with
  // Edit1 naming the install directory and only the common group chosen (rbtn1 alone;
  // tests of other install types tick the boxes again).
  void Load(const TArchiveWriter& writer) {
    env_.SaveArchive(writer);
    RunStartup(form_);
    // An ASSERT inside a void helper returns from Load only, so a test whose start-up terminated
    // the form still carries on with its own checks.
    ASSERT_FALSE(form_.Terminated());
    form_.SetEdit1Text(dir_);
    // The run begins from the parameters page; a run refused before installing leaves the form on
    // this page.
    form_.SetPageIndex(kParametersPage);
    Tick(true, false, false);
  }
  // The three buttons select the common group alone, the client group and the server group;
  // GroupFilterTest shows the common group installs whichever of them is ticked.
  void Tick(bool single, bool client, bool server) {
    form_.rbtn1().SetChecked(single);
    form_.rbtn2().SetChecked(client);
    form_.rbtn3().SetChecked(server);
  }
  // Most tests ignore the returned outcome and read the form and the desktop instead.
  TRunOutcome Run() { return RunInstall(form_, desktop_); }
  std::string In(const std::string& relative) const { return dir_ + "/" + relative; }
  std::vector<std::string> Log() const { return form_.Memo3Lines().Text().Lines; }
  // The log without its first line and without the lines of unpacked files.
  std::vector<std::string> DesktopLog() const {
    std::vector<std::string> lines;
    const std::vector<std::string> log = Log();
    // Starts at 1 to skip the install directory line, which always comes first.
    for (size_t i = 1; i < log.size(); ++i) {
      // A line such as In("app.exe") + "己生成" marks a written file and is dropped; "创建快捷-我的程序-成功!"
      // is kept.
      if (!log[i].ends_with("己生成")) lines.push_back(log[i]);
    }
    return lines;
  }

  TTestEnvironment env_;
  TMemoryWizardState form_;
  TRecordingDesktop desktop_;
  // Initialised from env_, which is declared earlier and so is already built when this runs.
  std::string dir_ = env_ / "inst/App";
};

// --- a whole run -----------------------------------------------------------------------

const std::vector<TTableRow> kDemoRows = {
    {"公共组", "app.exe", ""},
    {"公共组", "doc\\readme.txt", "doc"},
    {"客户端", "client.exe", "client"},
    {"服务端", "server.exe", "server"},
    {"公共组", "", "unused"},
    {" 公共组 ", "uninstall.exe", ""},
};
// Covers both separators for the desktop name (an em dash here), start-menu lines with a folder,
// an autostart for a server-group file and a line without a key that produces nothing.
const std::vector<std::string> kDemoSettings = {
    "安装目录=演示", "项目名称=演示",
    "桌面快捷=app.exe—我的程序", "开始菜单=app.exe-演示程序-演示组",
    "开始菜单=client.exe-客户端-客户端组", "自启动=server.exe",
    "说明行，没有键",
};
const TFiles kDemoFiles = {
    {"App.EXE", "#!/bin/sh\necho app\n"}, {"readme.txt", "读我"},
    {"client.exe", "client"},            {"server.exe", "#!/bin/sh\n"},
    {"uninstall.exe", "#!/bin/sh\n"},     {"extra.dat", "extra"},
    {"doc\\notes.txt", "notes"},
};

TEST_F(InstallRunTest, ClientInstallWritesLogFilesAndShortcuts) {
  Load(Package(kDemoRows, kDemoSettings, kDemoFiles));
  // Client only: the common-group rows (app.exe, readme.txt, uninstall.exe) still install, while
  // server.exe stays out.
  Tick(false, true, false);
  std::vector<std::string> firstEvents;
  // Called while the run yields to the UI; on the first call only the directory line is logged and
  // the bar still has the default maximum of 100, so the form switches to the install page before
  // anything is unpacked.
  form_.OnProcessMessages = [&] {
    if (form_.ProcessMessagesCount() == 1) {
      firstEvents = Log();
      EXPECT_EQ(form_.PageIndex(), kInstallPage);
      EXPECT_EQ(form_.pbar().Max(), 100);
    }
  };

  Run();

  // Order: the directory line, the three setup entries start-up reads, the package's entries in
  // archive order, then one line per desktop step.
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "安装目录：" + dir_,
                       In("read1.txt己生成"),
                       In("read3.txt己生成"),
                       In("filelist.tcb己生成"),
                       In("app.exe己生成"),
                       In("doc/readme.txt己生成"),
                       In("client/client.exe己生成"),
                       In("uninstall.exe己生成"),
                       In("extra.dat己生成"),
                       In("doc/notes.txt己生成"),
                       "创建快捷-我的程序-成功!",
                       "创建快捷-演示组-成功!",
                       "创建快捷-客户端组-成功!",
                       "创建卸载程序快捷成功!",
                   }));
  EXPECT_EQ(firstEvents, std::vector<std::string>{"安装目录：" + dir_});
  // The run yields to the UI exactly twice in all.
  EXPECT_EQ(form_.ProcessMessagesCount(), 2);
  EXPECT_TRUE(form_.Messages().empty());
  EXPECT_EQ(form_.PageIndex(), kInstallPage);
  EXPECT_EQ(form_.Label8().Caption(), kDoneCaption);
  // The maximum is reset from 100 to kSteps once the run begins counting, and a finished run
  // leaves the bar full.
  EXPECT_EQ(form_.pbar().Max(), TInstallProgress::kSteps);
  EXPECT_EQ(form_.pbar().Position(), TInstallProgress::kSteps);
  EXPECT_EQ(form_.Edit1Text(), dir_);

  // The uninstall shortcut goes into 演示组, the folder of the first start-menu line, even though a
  // later line names 客户端组.
  EXPECT_EQ(desktop_.Shortcuts, (std::vector<TShortcutCall>{
                                    {In("app.exe"), "我的程序", ""},
                                    {In("app.exe"), "演示程序", "演示组"},
                                    {In("client/client.exe"), "客户端", "客户端组"},
                                    {In("uninstall.exe"), "卸载此程序", "演示组"},
                                }));
  EXPECT_TRUE(desktop_.Autostarts.empty());  // server.exe is not installed
  EXPECT_TRUE(desktop_.Starts.empty());

  EXPECT_EQ(ReadFileBytes(In("app.exe")), "#!/bin/sh\necho app\n");
  EXPECT_EQ(ReadFileBytes(In("doc/readme.txt")), "读我");
  EXPECT_EQ(ReadFileBytes(In("read3.txt")), SettingsText(kDemoSettings));
  EXPECT_FALSE(FileExists(In("server/server.exe")));
  // A row's folder is made even when its file is not installed, here server under a client
  // install.
  EXPECT_TRUE(DirectoryExists(In("server")));   // every row's directory is made
  // The row with an empty file name makes no folder.
  EXPECT_FALSE(DirectoryExists(In("unused")));  // but not for a row without a file
  struct stat info {};
  // app.exe carries the owner's execute bit and readme.txt does not.
  ASSERT_EQ(::stat(In("app.exe").c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IXUSR, 0u);
  ASSERT_EQ(::stat(In("doc/readme.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & S_IXUSR, 0u);
}

TEST_F(InstallRunTest, DestinationsAreWrittenToTheTableAndFilesDcb) {
  Load(Package(kDemoRows, kDemoSettings, kDemoFiles));
  Run();
  // Column 4 holds each row's file name and column 5 its full destination; row 0 is the header.
  const TStringGrid& grid = form_.SGrid1();
  // server.exe gets a destination even though a single install leaves it out, and the row without
  // a file gets empty cells.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"app.exe", In("app.exe")},
      {"readme.txt", In("doc/readme.txt")},
      {"client.exe", In("client/client.exe")},
      {"server.exe", In("server/server.exe")},
      {"", ""},
      {"uninstall.exe", In("uninstall.exe")},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    // Table rows start at 1 because row 0 is the header.
    const int32_t row = static_cast<int32_t>(i) + 1;
    EXPECT_EQ(grid.Cell(4, row), expected[i].first) << row;
    EXPECT_EQ(grid.Cell(5, row), expected[i].second) << row;
  }
  EXPECT_EQ(grid.Cell(4, 0), "");
  // files.dcb is the serialised grid, and reading it back gives the six columns with the
  // destinations in place.
  EXPECT_EQ(ReadFileBytes(In("files.dcb")), GridToBytes(grid));
  TStringGrid reread;
  LoadGridFromFile(reread, In("files.dcb"));
  EXPECT_EQ(reread.ColCount(), 6);
  EXPECT_EQ(reread.Cell(5, 3), In("client/client.exe"));
}

TEST_F(InstallRunTest, ServerInstallRegistersAndStartsTheAutostartProgram) {
  Load(Package(kDemoRows, kDemoSettings, kDemoFiles));
  // The handle set on the form is passed on unchanged to the desktop's start call.
  form_.SetWindowHandle(0x1234);
  Tick(false, false, true);
  Run();
  const std::string server = In("server/server.exe");
  EXPECT_EQ(desktop_.Autostarts, (std::vector<TAutostartCall>{{"server", server}}));
  EXPECT_EQ(desktop_.Starts, (std::vector<TStartCall>{{0x1234, server}}));
  // The autostart program is started last, after the uninstall shortcut, and the client's shortcut
  // is missing because the client group is not ticked.
  EXPECT_EQ(DesktopLog(), (std::vector<std::string>{
                              "创建快捷-我的程序-成功!",
                              "创建快捷-演示组-成功!",
                              "自启动创建-" + server + "-成功!",
                              "创建卸载程序快捷成功!",
                              server + "己启动!",  // only once everything else is in place
                          }));
  EXPECT_FALSE(FileExists(In("client/client.exe")));
}

TEST_F(InstallRunTest, FailedAutostartAndStartAreLoggedAsSuch) {
  Load(Package({{"公共组", "svc.exe", ""}}, {"自启动=svc.exe"}, {{"svc.exe", "#!/bin/sh\n"}}));
  // Both desktop calls report failure, so each gets its own failure line.
  desktop_.AutostartSucceeds = false;
  desktop_.StartSucceeds = false;
  Run();
  const std::string svc = In("svc.exe");
  EXPECT_EQ(DesktopLog(), (std::vector<std::string>{"自启动创建-" + svc + "-失败!", svc + "启动失败!"}));
  EXPECT_EQ(desktop_.Starts.size(), 1u);  // a failed registration still starts the program
}

// --- step 1: the install directory -----------------------------------------------------

struct TNormalizeCase {
  const char* label;
  // The typed text is before + the temporary root + middle.
  const char* before;  // typed around the temporary folder's path
  const char* middle;
  // The directory the run should use is the temporary root followed by this.
  const char* expected;  // after the temporary folder's path
  // Empty means no folder is made beforehand; the test checks the first character to tell.
  const char* existing = "";  // a folder below the temporary folder made before the run
};

class NormalizeTest : public InstallRunTest, public ::testing::WithParamInterface<TNormalizeCase> {};

TEST_P(NormalizeTest, TrimsDropsOneSeparatorAndTheBlanksOfNewFolders) {
  Load(Package({{"公共组", "a.txt", ""}}, {}, {{"a.txt", "a"}}));
  // Folders that already exist keep their blanks, so these cases make them before the run.
  if (*GetParam().existing != '\0') {
    ASSERT_TRUE(ForceDirectories(env_ / GetParam().existing));
  }
  const std::string typed = GetParam().before + env_.Root().Str() + GetParam().middle;
  form_.SetEdit1Text(typed);
  Run();
  const std::string dir = env_.Root().Str() + GetParam().expected;
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log()[0], "安装目录：" + dir);
  EXPECT_TRUE(FileExists(dir + "/a.txt"));
  // The edit box keeps exactly what was typed; only the run's own copy is normalised.
  EXPECT_EQ(form_.Edit1Text(), typed);
}

// Example: "  " + root + "/My Apps/Tool/ " is trimmed, loses one trailing separator and, both
// levels being new, the blanks inside them: root + "/MyApps/Tool". "/x//" loses one separator only
// and stays "/x/". With "My Apps" existing, "Tool Box" and "v 2" are new and become "ToolBox" and
// "v2".
const TNormalizeCase kNormalizeCases[] = {
    {"blanks_inside_and_around", "  ", "/My Apps/Tool/ ", "/MyApps/Tool"},
    {"windows_separators", "", "\\inst\\App\\", "/inst/App"},
    {"control_characters_trimmed", "\t", "/a b/c\r\n", "/ab/c"},
    {"only_one_separator_removed", "", "/x//", "/x/"},
    {"existing_folders_keep_their_blanks", "", "/My Apps/Tool Box/", "/My Apps/Tool Box", "My Apps/Tool Box"},
    {"only_new_levels_lose_them", " ", "/My Apps/Tool Box/v 2", "/My Apps/ToolBox/v2", "My Apps"},
};

TEST_F(InstallRunTest, RelativeInstallDirIsRefusedAskingForAFullPath) {
  Load(Package({{"公共组", "a.txt", ""}}, {}, {{"a.txt", "a"}}));
  form_.SetEdit1Text(" inst/App ");
  Run();
  // The message quotes the text after trimming, without the surrounding blanks.
  EXPECT_EQ(form_.Messages(), std::vector<std::string>{"安装目录必须是完整路径，请输入以盘符或根目录开始的路径：inst/App"});
  EXPECT_EQ(form_.PageIndex(), kParametersPage);
  // Nothing is made beside the package for the relative path.
  EXPECT_FALSE(PathExists(env_.Package() + "/inst"));
}

INSTANTIATE_TEST_SUITE_P(Typed, NormalizeTest, ::testing::ValuesIn(kNormalizeCases),
                         [](const auto& info) { return std::string(info.param.label); });

class EmptyInstallDirTest : public InstallRunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EmptyInstallDirTest, IsRefusedAndNothingElseHappens) {
  Load(Package({{"公共组", "a.txt", ""}}, {}, {{"a.txt", "a"}}));
  form_.SetEdit1Text(GetParam());
  Run();
  EXPECT_EQ(form_.Messages(), std::vector<std::string>{"不能创建安装目录"});
  EXPECT_EQ(form_.PageIndex(), kParametersPage);
  // The memo still holds only its initial empty line, and no UI yield happened, so the run never
  // reached the install page.
  EXPECT_EQ(Log(), std::vector<std::string>{""});
  EXPECT_EQ(form_.ProcessMessagesCount(), 0);
  EXPECT_FALSE(FileExists(env_.Package() + "/a.txt"));
}

INSTANTIATE_TEST_SUITE_P(Typed, EmptyInstallDirTest, ::testing::Values("", "   ", "/", " \\ ", "\t/\t"));

TEST_F(InstallRunTest, InstallDirThatCannotBeMadeEndsTheRun) {
  Load(Package({{"公共组", "a.txt", ""}}, {}, {{"a.txt", "a"}}));
  // A plain file stands where a parent folder of the install directory would have to be made.
  WriteFileAtomic(env_ / "blocker", "a file where a folder should be");
  const std::string dir = env_ / "blocker/App";
  form_.SetEdit1Text(dir);
  Run();
  // Unlike the destination-folder failure below, this message names the directory without a system
  // reason.
  EXPECT_EQ(form_.Messages(), std::vector<std::string>{"不能创建安装目录" + dir});
  EXPECT_EQ(form_.PageIndex(), kParametersPage);
  EXPECT_EQ(Log(), std::vector<std::string>{""});
}

TEST_F(InstallRunTest, NoInstallTypeEndsTheRunBeforeMakingTheDirectory) {
  Load(Package({{"公共组", "a.txt", ""}}, {}, {{"a.txt", "a"}}));
  Tick(false, false, false);
  // The install type is checked before the directory is made: nothing appears on disk.
  EXPECT_EQ(Run(), TRunOutcome::Refused);
  EXPECT_EQ(form_.Messages(), std::vector<std::string>{"请选择安装类型"});
  EXPECT_EQ(form_.PageIndex(), kParametersPage);
  EXPECT_EQ(Log(), std::vector<std::string>{""});
  EXPECT_FALSE(PathExists(dir_));
  EXPECT_FALSE(FileExists(In("install.txt")));
}

// --- step 6: which entries are unpacked ------------------------------------------------

struct TGroupCase {
  const char* label;
  bool single, client, server;
  // The file names of `all` this selection unpacks; the rest must be absent.
  std::vector<std::string> installed;  // of the files below
};

class GroupFilterTest : public InstallRunTest, public ::testing::WithParamInterface<TGroupCase> {};

TEST_P(GroupFilterTest, UnpacksTheSelectedGroupsAndUnlistedEntries) {
  const std::vector<std::string> all = {"common.txt", "padded.txt", "client.txt", "server.txt",
                                        "other.txt",  "cased.txt",  "unlisted.txt"};
  TFiles files;
  for (const std::string& name : all) files.emplace_back(name, name);
  // "公共组 " matches after trimming, "公 共组" with a blank inside does not, "其他组" is never selected,
  // and unlisted.txt has no row and is always unpacked.
  Load(Package({{"公共组", "common.txt", ""},
                {"公共组 ", "padded.txt", ""},
                {"客户端", "client.txt", ""},
                {"服务端", "server.txt", ""},
                {"其他组", "other.txt", ""},
                {"公 共组", "cased.txt", ""}},
               {}, files));
  Tick(GetParam().single, GetParam().client, GetParam().server);
  Run();
  for (const std::string& name : all) {
    const bool expected = std::find(GetParam().installed.begin(), GetParam().installed.end(), name) !=
                          GetParam().installed.end();
    EXPECT_EQ(FileExists(In(name)), expected) << name;
  }
  // Every entry counts, unpacked or not: the bar ends full.
  EXPECT_EQ(form_.pbar().Position(), form_.pbar().Max());
}

// With only the common group, neither the client, the server nor the mismatched groups come in,
// whereas unlisted.txt always does.
const TGroupCase kGroupCases[] = {
    {"single", true, false, false, {"common.txt", "padded.txt", "unlisted.txt"}},
    {"client", false, true, false, {"common.txt", "padded.txt", "client.txt", "unlisted.txt"}},
    {"server", false, false, true, {"common.txt", "padded.txt", "server.txt", "unlisted.txt"}},
    {"client_and_server", false, true, true,
     {"common.txt", "padded.txt", "client.txt", "server.txt", "unlisted.txt"}},
};

INSTANTIATE_TEST_SUITE_P(Boxes, GroupFilterTest, ::testing::ValuesIn(kGroupCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(InstallRunTest, FirstOfTwoRowsWithTheSameNameDecides) {
  // tool.exe and TOOL.EXE are the same name ignoring case; the first row, in the client group,
  // decides, so the second common-group row is ignored while x.txt, listed separately, still
  // installs into "two".
  Load(Package({{"客户端", "tool.exe", "one"}, {"公共组", "TOOL.EXE", "two"}, {"公共组", "x.txt", "two"}},
               {"桌面快捷=tool.exe-T"}, {{"tool.exe", "t"}, {"x.txt", "x"}}));
  Run();  // rbtn1 alone: the client row decides, so the tool stays out
  EXPECT_FALSE(FileExists(In("one/tool.exe")));
  EXPECT_FALSE(FileExists(In("two/tool.exe")));
  EXPECT_TRUE(FileExists(In("two/x.txt")));
  // The desktop line names a file that is not installed, so no shortcut is attempted.
  EXPECT_TRUE(desktop_.Shortcuts.empty());
}

// Such an entry would fail half-way, after the files before it: it is refused by the plan.
TEST_F(InstallRunTest, EntryIntoAFolderNoRowMakesIsRefusedBeforeTheFirstWrite) {
  Load(Package({{"公共组", "a.txt", ""}}, {}, {{"a.txt", "a"}, {"sub\\b.txt", "b"}}));
  // No row has "sub" as its folder, so the plan refuses the entry before a.txt is written.
  const std::string message = "安装包中的文件要写入的文件夹不在文件列表中：\"sub\\b.txt\"";
  EXPECT_THROW_MSG(Run(), Exception, message);
  // No restore line follows: nothing had to be undone, yet the install directory the run made is
  // removed.
  EXPECT_EQ(Log(), (std::vector<std::string>{"安装目录：" + dir_, kFailedLine + message}));
  EXPECT_EQ(form_.Label8().Caption(), kUnfinishedCaption);
  EXPECT_FALSE(PathExists(dir_)) << "the install directory that the run made went as well";
}

// --- steps 4 and 5: destination folders and written copies -----------------------------

TEST_F(InstallRunTest, DestinationFolderThatCannotBeMadeStopsBeforeAnyFile) {
  // a.txt needs x\y and b.txt needs z; the file placed at x blocks only the first.
  Load(Package({{"公共组", "a.txt", "x\\y"}, {"公共组", "b.txt", "z"}}, {"项目名称=T"}, {{"a.txt", "a"}}));
  ASSERT_TRUE(ForceDirectories(dir_));
  WriteFileAtomic(In("x"), "a file where a folder belongs");
  Run();
  // The message carries the system's reason for the failed mkdir, in Chinese, after the folder's
  // path.
  const std::string message = "不能创建安装目录" + In("x") + "：" + SystemReasonText(EEXIST, TLanguage::Chinese);
  // This failure is shown as a message box and logged without the failure prefix, and the folders
  // already made are undone.
  EXPECT_EQ(Log(), (std::vector<std::string>{"安装目录：" + dir_, message, kRestoredLine}));
  EXPECT_EQ(form_.Messages(), std::vector<std::string>{message});
  EXPECT_FALSE(DirectoryExists(In("z"))) << "folders made before are undone";
  EXPECT_TRUE(FileExists(In("x")));
  EXPECT_FALSE(FileExists(In("install.txt")));
  EXPECT_FALSE(FileExists(In("files.dcb")));
  // Destinations are computed before any folder is made, so the grid already holds x/y/a.txt.
  EXPECT_EQ(form_.SGrid1().Cell(5, 1), In("x/y/a.txt"));
  EXPECT_EQ(form_.pbar().Max(), 100);
  EXPECT_EQ(form_.pbar().Position(), 0);
  // The bar has not been reset and the wait caption stays, as for a run stopped by the user.
  EXPECT_EQ(form_.Label8().Caption(), kWaitCaption);
  EXPECT_EQ(form_.ProcessMessagesCount(), 1);
}

TEST_F(InstallRunTest, FileTableWithoutRoomForDestinationsIsRefused) {
  TArchiveWriter writer;
  // One column short: start-up makes it 5, not 6.
  writer.Add("filelist.tcb", "", FileTableText({{"公共组", "a.txt", ""}}, 3));
  writer.Add("a.txt", "", "a");
  Load(writer);
  EXPECT_THROW_MSG(Run(), Exception, "文件列表filelist.tcb少于4列");
  EXPECT_FALSE(FileExists(In("a.txt")));
  EXPECT_FALSE(FileExists(In("install.txt")));
}

TEST_F(InstallRunTest, TwoLevelFolderWorksWhenAnEarlierRowMadeTheFirst) {
  // The trailing backslash of "x\\y\\" is accepted, and x already exists from the earlier row.
  Load(Package({{"公共组", "a.txt", "x"}, {"公共组", "b.txt", "x\\y\\"}}, {}, {{"a.txt", "a"}, {"b.txt", "b"}}));
  Run();
  EXPECT_TRUE(FileExists(In("x/y/b.txt")));
  EXPECT_EQ(form_.SGrid1().Cell(5, 2), In("x/y/b.txt"));
}

TEST_F(InstallRunTest, TwoLevelFolderIsMadeWithItsParent) {
  // Neither man nor man1 exists; both levels are made.
  Load(Package({{"公共组", "jq.1", "man\\man1"}}, {}, {{"jq.1", "manual"}}));
  Run();
  EXPECT_EQ(ReadFileBytes(In("man/man1/jq.1")), "manual");
  EXPECT_EQ(form_.Label8().Caption(), kDoneCaption);
}

class SettingsCopyTest : public InstallRunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SettingsCopyTest, InstallTxtHoldsEveryLineWithCrLfAndTheSameMark) {
  const bool bom = GetParam();
  const std::vector<std::string> lines = {"安装目录=演示", "", "  任意文字  ", "自启动=none.exe"};
  TArchiveWriter writer;
  // Written with bare LF on purpose: the copy always ends lines with CR LF.
  std::string settings = bom ? "\xEF\xBB\xBF" : "";
  for (const std::string& line : lines) settings += line + "\n";
  writer.Add("read3.txt", "", settings);
  Load(writer);
  Run();
  // Every line, the empty one and the padded one included, is copied verbatim with CR LF endings.
  EXPECT_EQ(ReadFileBytes(In("install.txt")), SettingsText(lines, bom));
}

INSTANTIATE_TEST_SUITE_P(Mark, SettingsCopyTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "with_bom" : "without_bom"; });

// --- step 7: settings lines ------------------------------------------------------------

struct TSettingsLineCase {
  const char* label;
  std::string line;
  // Written as "@/name", expanded by Expand.
  std::vector<TShortcutCall> shortcuts;  // targets relative to the install directory
  std::vector<std::string> log;          // "@" stands for the install directory
};

class SettingsLineTest : public InstallRunTest, public ::testing::WithParamInterface<TSettingsLineCase> {};

// Replaces each '@' with dir and resumes the search after the inserted text, so an '@' inside dir
// is not expanded again; "@/app.exe" becomes dir + "/app.exe".
std::string Expand(const std::string& text, const std::string& dir) {
  std::string out = text;
  for (size_t at = out.find('@'); at != std::string::npos; at = out.find('@', at + dir.size()))
    out.replace(at, 1, dir);
  return out;
}

TEST_P(SettingsLineTest, MakesTheShortcutsAndLogLines) {
  // ghost.exe is listed but missing from the package, cli.exe is in the unticked client group,
  // "server" has no dot and "a.b.exe" has two.
  Load(Package({{"公共组", "app.exe", ""},
                {"客户端", "cli.exe", ""},
                {"公共组", "ghost.exe", ""},
                {"公共组", "server", ""},
                {"公共组", "a.b.exe", ""}},
               {GetParam().line},
               {{"app.exe", "#!/bin/sh\n"}, {"cli.exe", "c"}, {"server", "s"}, {"a.b.exe", "ab"}}));
  Run();
  std::vector<TShortcutCall> expected;
  for (TShortcutCall call : GetParam().shortcuts) {
    call.Target = Expand(call.Target, dir_);
    expected.push_back(call);
  }
  EXPECT_EQ(desktop_.Shortcuts, expected);
  std::vector<std::string> log;
  for (const std::string& line : GetParam().log) log.push_back(Expand(line, dir_));
  EXPECT_EQ(DesktopLog(), log);
  EXPECT_EQ(form_.pbar().Position(), form_.pbar().Max());
}

// As the cases expect: key matching ignores case and blanks around the dash, a full-width "＝" is
// not a key, a line with both keys is a desktop line whose name keeps the rest, a start-menu
// folder keeps later dashes, a single dash gives an empty name and folder, and a listed file
// missing from the package still gets a shortcut attempt that is logged as failed.
const TSettingsLineCase kSettingsLineCases[] = {
    {"desktop_em_dash", "桌面快捷=app.exe—我的程序", {{"@/app.exe", "我的程序", ""}}, {"创建快捷-我的程序-成功!"}},
    {"desktop_full_width_equals_ignored", "桌面快捷＝app.exe-我的程序", {}, {}},
    {"desktop_after_other_text", "# 桌面快捷=app.exe-X", {{"@/app.exe", "X", ""}}, {"创建快捷-X-成功!"}},
    {"desktop_wins_over_start_menu", "开始菜单=app.exe-名 桌面快捷=",
     {{"@/app.exe", "名 桌面快捷=", ""}}, {"创建快捷-名 桌面快捷=-成功!"}},
    {"desktop_name_case_ignored", "  桌面快捷=APP.EXE - 大写  ", {{"@/app.exe", "大写", ""}}, {"创建快捷-大写-成功!"}},
    {"desktop_unselected_group", "桌面快捷=cli.exe-C", {}, {}},
    {"desktop_not_in_table", "桌面快捷=missing.exe-M", {}, {}},
    {"desktop_missing_target_fails", "桌面快捷=ghost.exe-G", {{"@/ghost.exe", "G", ""}}, {"创建快捷-G-失败!"}},
    {"start_menu_logs_the_folder", "开始菜单=app.exe - 名称 - 组-子组",
     {{"@/app.exe", "名称", "组-子组"}, {"@/uninstall.exe", "卸载此程序", "组-子组"}}, {"创建快捷-组-子组-成功!"}},
    {"start_menu_single_dash", "开始菜单=app.exe-A",
     {{"@/app.exe", "", ""}, {"@/uninstall.exe", "卸载此程序", ""}}, {"创建快捷--成功!"}},
    {"start_menu_unselected_still_counts", "开始菜单=cli.exe-C-客户组", {{"@/uninstall.exe", "卸载此程序", "客户组"}}, {}},
    {"start_menu_not_in_table", "开始菜单=missing.exe-M-缺", {}, {}},
    {"autostart_with_dot", "自启动=a.b.exe", {}, {"自启动创建-@/a.b.exe-成功!", "@/a.b.exe己启动!"}},
    {"autostart_without_dot", "自启动=server", {}, {"自启动创建-@/server-成功!", "@/server己启动!"}},
    {"autostart_unselected", "自启动=cli.exe", {}, {}},
    {"no_key", "安装目录=x", {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Lines, SettingsLineTest, ::testing::ValuesIn(kSettingsLineCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct TAutostartNameCase {
  const char* label;
  const char* file;
  const char* valueName;
};

class AutostartNameTest : public InstallRunTest, public ::testing::WithParamInterface<TAutostartNameCase> {};

// The autostart value is named after the file up to its first dot: "a.b.exe" gives "a", while
// "server" and ".hidden" give an empty name.
TEST_P(AutostartNameTest, NamesTheValueAfterTheFileUpToItsFirstDot) {
  Load(Package({{"公共组", GetParam().file, "bin"}}, {std::string("自启动=") + GetParam().file},
               {{GetParam().file, "#!/bin/sh\n"}}));
  Run();
  const std::string program = In(std::string("bin/") + GetParam().file);
  EXPECT_EQ(desktop_.Autostarts, (std::vector<TAutostartCall>{{GetParam().valueName, program}}));
  // The fixture never sets a window handle, so the start call receives 0.
  EXPECT_EQ(desktop_.Starts, (std::vector<TStartCall>{{0, program}}));
}

const TAutostartNameCase kAutostartNames[] = {
    {"plain", "server.exe", "server"},
    {"no_dot", "server", ""},
    {"two_dots", "a.b.exe", "a"},
    {"leading_dot", ".hidden", ""},
};

INSTANTIATE_TEST_SUITE_P(Files, AutostartNameTest, ::testing::ValuesIn(kAutostartNames),
                         [](const auto& info) { return std::string(info.param.label); });

// --- step 8: the uninstall shortcut ----------------------------------------------------

struct TUninstallCase {
  const char* label;
  std::vector<std::string> lines;
  bool made;
  const char* folder;
};

class UninstallShortcutTest : public InstallRunTest, public ::testing::WithParamInterface<TUninstallCase> {};

TEST_P(UninstallShortcutTest, GoesToTheFirstNonEmptyStartMenuFolder) {
  Load(Package({{"公共组", "a.exe", ""}, {"公共组", "b.exe", ""}, {"公共组", "uninstall.exe", ""}}, GetParam().lines,
               {{"a.exe", "a"}, {"b.exe", "b"}, {"uninstall.exe", "u"}}));
  Run();
  const std::vector<TShortcutCall>& calls = desktop_.Shortcuts;
  // The uninstall shortcut, when made, is the last desktop call.
  const bool made = !calls.empty() && calls.back().Name == "卸载此程序";
  EXPECT_EQ(made, GetParam().made);
  if (made) {
    EXPECT_EQ(calls.back(), (TShortcutCall{In("uninstall.exe"), "卸载此程序", GetParam().folder}));
    EXPECT_EQ(Log().back(), "创建卸载程序快捷成功!");
  } else {
    EXPECT_NE(Log().back(), "创建卸载程序快捷成功!");
  }
}

// The shortcut needs a start-menu line whose file is in the table; its folder is then the first
// non-empty folder of any start-menu line, even one naming a file the table lacks, and it goes to
// "" when every folder is empty.
const TUninstallCase kUninstallCases[] = {
    {"first_folder", {"开始菜单=a.exe-A-G1", "开始菜单=b.exe-B-G2"}, true, "G1"},
    {"first_non_empty_folder", {"开始菜单=a.exe-A", "开始菜单=b.exe-B-G2"}, true, "G2"},
    {"folder_of_unlisted_file_counts", {"开始菜单=none.exe-N-G0", "开始菜单=a.exe-A-G1"}, true, "G0"},
    {"only_empty_folders_go_to_desktop", {"开始菜单=a.exe-A-"}, true, ""},
    {"no_start_menu_line", {"桌面快捷=a.exe-A"}, false, ""},
    {"no_listed_start_menu_file", {"开始菜单=none.exe-N-G0"}, false, ""},
};

INSTANTIATE_TEST_SUITE_P(Lines, UninstallShortcutTest, ::testing::ValuesIn(kUninstallCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(InstallRunTest, NoUninstallProgramMeansNoLogLine) {
  Load(Package({{"公共组", "a.exe", ""}}, {"开始菜单=a.exe-A-G1"}, {{"a.exe", "a"}}));
  Run();
  // The uninstall shortcut is requested even though the package has no uninstall.exe.
  ASSERT_EQ(desktop_.Shortcuts.size(), 2u);
  EXPECT_EQ(desktop_.Shortcuts[1], (TShortcutCall{In("uninstall.exe"), "卸载此程序", "G1"}));
  // Without the program no success line is logged for it, and the run still ends as done.
  EXPECT_EQ(Log().back(), "创建快捷-G1-成功!");
  EXPECT_EQ(form_.Label8().Caption(), kDoneCaption);
}

// --- progress --------------------------------------------------------------------------

// The bar as the run moves it, every position it was given.
class TRecordingBar final : public IProgressBar {
 public:
  // Keeps the maximum like the form's own bar, starting at 100.
  int32_t Max() const override { return max_; }
  void SetMax(int32_t max) override { max_ = max; }
  // The last position given, or 0 before the first one.
  int32_t Position() const override { return Positions.empty() ? 0 : Positions.back(); }
  // Records every position in order, so tests can check the bar never goes back.
  void SetPosition(int32_t position) override { Positions.push_back(position); }
  std::vector<int32_t> Positions;

 private:
  int32_t max_ = 100;
};

class TRecordingBarState final : public TMemoryWizardState {
 public:
  // Swaps the recording bar in for the form's own bar.
  IProgressBar& pbar() override { return Bar; }
  TRecordingBar Bar;
};

class ProgressTest : public ::testing::TestWithParam<int> {};

TEST_P(ProgressTest, TheBarMovesInsideABigEntryAndEndsFull) {
  TTestEnvironment env;
  // 8 MiB of random bytes barely deflate: the entry is read in many buffers.
  std::mt19937 generator(11);
  // The fixed seed makes the same bytes every run.
  std::string big(8 << 20, '\0');
  for (char& c : big) c = static_cast<char>(generator());
  std::vector<std::string> settings = {"a", "b", "c"};
  env.SaveArchive(Package({{"公共组", "small.txt", ""}}, settings, {{"small.txt", "x"}, {"big.bin", big}, {"end.txt", "y"}}));
  TRecordingBarState form;
  RunStartup(form);
  form.SetEdit1Text(env / "inst");
  form.rbtn1().SetChecked(true);
  TRecordingDesktop desktop;
  // logged[i] is the number of positions recorded when log line i was added; a position's index
  // below it came earlier.
  std::vector<size_t> logged;  // how many positions the bar had been given at each log line
  // Called for every line the memo receives.
  form.Memo3Lines().OnAdd = [&](const std::string&) { logged.push_back(form.Bar.Positions.size()); };
  TInstallOptions options;
  options.Jobs = GetParam();
  RunInstall(form, desktop, options);

  const std::vector<int32_t>& positions = form.Bar.Positions;
  // The recording bar's maximum, set by the run, replaces the default 100.
  EXPECT_EQ(form.Bar.Max(), TInstallProgress::kSteps);
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(positions.front(), 0);
  EXPECT_EQ(positions.back(), TInstallProgress::kSteps);
  // Never decreasing, from 0 to full.
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  // The log lines: the folder, the three setup entries, small.txt, big.bin, end.txt.
  ASSERT_EQ(logged.size(), 7u);
  if (GetParam() == 1) {
    // Read buffer by buffer on one thread: the bar moves several times inside big.bin.
    EXPECT_GE(logged[5] - logged[4], 5u) << "positions given while big.bin was read";
  }
  // The big entry is nearly all of the install's bytes: before it the bar stands low,
  // once it is in place high.
  EXPECT_LT(positions.at(logged[4] - 1), TInstallProgress::kSteps / 10);
  // positions.at(logged[5]) is the first position given after big.bin's line.
  EXPECT_GT(positions.at(logged[5]), TInstallProgress::kSteps * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Jobs, ProgressTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "jobs_" + std::to_string(info.param); });

// --- errors mid-run --------------------------------------------------------------------

TEST_F(InstallRunTest, ArchiveErrorMidRunNamesTheEntryAndIsUndone) {
  // Stored (level 0) entries keep their bytes visible, so one can be altered in place.
  TArchiveWriter writer = Package({{"公共组", "a.txt", ""}}, {"桌面快捷=a.txt-A"},
                                  {{"a.txt", "first"}, {"b.txt", "SECOND"}, {"c.txt", "third"}}, 0);
  Load(writer);
  std::string bytes = writer.Bytes();
  // Altering one stored byte leaves b.txt's bytes no longer matching what the package recorded for
  // them.
  bytes[bytes.rfind("SECOND")] = 's';
  WriteFileAtomic(env_.Archive(), bytes);

  std::string message;
  try {
    Run();
    ADD_FAILURE() << "no archive error";
  } catch (const Exception& e) {
    message = e.what();
  }
  // The message names the entry and begins with the archive reader's error text.
  EXPECT_TRUE(message.starts_with("安装包中的文件\"b.txt\"已损坏：ZLibError(3) ")) << message;
  const std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), 3u);
  // a.txt was written before the damaged entry and is logged; it is then undone.
  EXPECT_EQ(log[log.size() - 3], In("a.txt己生成"));
  EXPECT_EQ(log[log.size() - 2], kFailedLine + message);
  EXPECT_EQ(log.back(), kRestoredLine);
  // Stopped part of the way, where the damaged entry was.
  EXPECT_GT(form_.pbar().Position(), 0);
  EXPECT_LT(form_.pbar().Position(), form_.pbar().Max());
  EXPECT_EQ(form_.Label8().Caption(), kUnfinishedCaption);
  EXPECT_TRUE(desktop_.Shortcuts.empty());
  // The undo removes a.txt, the setup copies and the install directory itself.
  EXPECT_FALSE(PathExists(dir_)) << "a.txt, the copies and the folder the run made are gone";
}

TEST_F(InstallRunTest, ArchiveGoneBeforeTheRunIsAnInputOutputError) {
  Load(Package({{"公共组", "a.txt", ""}}, {}, {{"a.txt", "a"}}));
  // Removed after start-up, so the run's own reopening fails.
  std::filesystem::remove(env_.Archive());
  // The run opens the package by this name in the current directory.
  const std::string archive = std::filesystem::current_path().string() + "/myzib.dat";
  // The message carries the system's reason for the missing file, in Chinese.
  EXPECT_THROW_MSG(Run(), Exception, "不能打开文件\"" + archive + "\"：" + SystemReasonText(ENOENT, TLanguage::Chinese));
  EXPECT_FALSE(FileExists(In("install.txt"))) << "nothing is written before the package is read";
}

TEST_F(InstallRunTest, PackageThatShrinksDuringTheRunEndsItWithAMessage) {
  // Stored entries, b.bin last and larger than what a run reads ahead: cutting the file's
  // end cuts b.bin alone, and b.bin is read only after a.txt is placed.
  Load(Package({{"公共组", "a.txt", ""}, {"公共组", "b.bin", ""}}, {},
               {{"a.txt", "a"}, {"b.bin", std::string(512 << 10, 'b')}}, 0));
  // Entry by entry, a.txt is logged before b.bin is read: the package shrinks in between.
  form_.Memo3Lines().OnAdd = [&](const std::string& line) {
    // Truncating 1000 bytes cuts only b.bin, which is larger than the read-ahead and read after
    // a.txt's line.
    if (line == In("a.txt己生成"))
      std::filesystem::resize_file(env_.Archive(), std::filesystem::file_size(env_.Archive()) - 1000);
  };
  const std::string message = "不能读取文件\"" + std::filesystem::current_path().string() +
                              "/myzib.dat\"：文件在读取时被改动";
  // One job, so entries are read one at a time and the cut is seen only when b.bin is read.
  EXPECT_THROW_MSG(RunInstall(form_, desktop_, TInstallOptions{.Jobs = 1}), Exception, message);
  EXPECT_EQ(Log(), (std::vector<std::string>{"安装目录：" + dir_, In("read1.txt己生成"), In("read3.txt己生成"),
                                             In("filelist.tcb己生成"), In("a.txt己生成"), "安装失败：" + message,
                                             kRestoredLine}));
  // The undo also removes the temporary file left from writing b.bin.
  EXPECT_EQ(form_.Label8().Caption(), "安装未完成");
  // Nothing left, not even the temporary file of b.bin.
  EXPECT_FALSE(PathExists(dir_));
}

TEST_F(InstallRunTest, RunIntoAFolderThatAnotherRunHoldsStopsAtOnce) {
  Load(Package({{"公共组", "a.txt", ""}}, {}, {{"a.txt", "a"}}));
  ASSERT_TRUE(ForceDirectories(dir_));
  {
    // Another holder of the folder's lock, released at the end of this block.
    const TDirectoryLock other(dir_);
    ASSERT_TRUE(other.Held());
    Run();
    // Refused with a message box before any change: the page stays, the log is untouched and the
    // folder stays empty.
    EXPECT_EQ(form_.Messages(), std::vector<std::string>{"另一个安装正在进行，安装目录：\"" + dir_ + "\""});
    EXPECT_EQ(form_.PageIndex(), kParametersPage);
    EXPECT_EQ(Log(), std::vector<std::string>{""});
    EXPECT_EQ(testing::FilesUnder(dir_), std::vector<std::string>{});
  }
  // The other run has ended: the folder is free again.
  Run();
  // The second run shows no new message, since only the refusal's is in the list, and installs
  // a.txt.
  EXPECT_EQ(form_.Messages().size(), 1u);
  EXPECT_TRUE(FileExists(In("a.txt")));
}

// --- paths that would leave the install directory --------------------------------------

struct TUnsafeCase {
  const char* label;
  std::vector<TTableRow> rows;
  TFiles files;
  // The path the message quotes, as the test expects it.
  const char* named;
};

class UnsafePathTest : public InstallRunTest, public ::testing::WithParamInterface<TUnsafeCase> {};

TEST_P(UnsafePathTest, StopsTheRunBeforeAnythingIsUnpacked) {
  // A harmless row and entry come first, so the refusal must come before they are unpacked.
  TFiles files = {{"safe.txt", "safe"}};
  files.insert(files.end(), GetParam().files.begin(), GetParam().files.end());
  std::vector<TTableRow> rows = {{"公共组", "safe.txt", "safe"}};
  rows.insert(rows.end(), GetParam().rows.begin(), GetParam().rows.end());
  Load(Package(rows, {}, files));
  EXPECT_THROW_MSG(Run(), Exception, std::string("安装包中的路径不安全：\"") + GetParam().named + "\"");
  EXPECT_FALSE(FileExists(In("safe.txt")));
  EXPECT_FALSE(DirectoryExists(In("safe"))) << "refused before the first folder is made";
  // Checks both spots the "..\\.." cases would reach from the install directory.
  EXPECT_FALSE(FileExists(env_ / "inst/evil.txt"));
  EXPECT_FALSE(FileExists(env_ / "evil.txt"));
}

// Folders, table file names and entry names with parent levels, absolute paths or drive letters
// are refused; for the file name "x\\.." the message quotes "..".
const TUnsafeCase kUnsafeCases[] = {
    {"subdir_parent", {{"公共组", "evil.txt", "..\\.."}}, {{"evil.txt", "x"}}, "..\\.."},
    {"subdir_absolute", {{"公共组", "evil.txt", "/etc"}}, {}, "/etc"},
    {"subdir_drive", {{"客户端", "evil.txt", "C:\\Windows"}}, {}, "C:\\Windows"},
    {"file_name_parent", {{"公共组", "x\\..", ""}}, {}, ".."},
    {"entry_parent", {}, {{"../evil.txt", "x"}}, "../evil.txt"},
    {"entry_parent_backslash", {}, {{"sub\\..\\..\\evil.txt", "x"}}, "sub\\..\\..\\evil.txt"},
    {"entry_absolute", {}, {{"/tmp/evil.txt", "x"}}, "/tmp/evil.txt"},
    {"entry_drive", {}, {{"C:evil.txt", "x"}}, "C:evil.txt"},
};

INSTANTIATE_TEST_SUITE_P(Paths, UnsafePathTest, ::testing::ValuesIn(kUnsafeCases),
                         [](const auto& info) { return std::string(info.param.label); });

// --- a failed run says so --------------------------------------------------------------
// (A damaged entry: ArchiveErrorMidRunKeepsWhatWasWritten.)

struct TFailureCase {
  const char* label;
  // Builds the package for each run of the test.
  TArchiveWriter (*package)();
  bool archiveGone;           // the package disappears between start-up and the run
  const char* messageStart;   // "@" stands for the install directory
  // False in every case below: each fails before the run began to change anything.
  bool undone;                // changes had begun and were undone
};

class FailedRunTest : public InstallRunTest, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(FailedRunTest, LogsTheErrorAndLeavesTheSubtitleUnfinished) {
  Load(GetParam().package());
  if (GetParam().archiveGone) std::filesystem::remove(env_.Archive());
  std::string message;
  try {
    Run();
    ADD_FAILURE() << "the run did not fail";
  } catch (const Exception& error) {
    message = error.what();
  }
  // Only the start is compared, since some messages end with a system reason.
  EXPECT_TRUE(message.starts_with(Expand(GetParam().messageStart, dir_))) << message;
  const std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.front(), "安装目录：" + dir_);
  // Once the run began to change anything, the failure line is followed by the undo's.
  EXPECT_EQ(log.back() == kRestoredLine, GetParam().undone);
  // The failure line is the last line, or the one before the restore line.
  EXPECT_EQ(log[log.size() - (GetParam().undone ? 2 : 1)], kFailedLine + message);
  EXPECT_FALSE(PathExists(dir_));
  // The failure is logged exactly once.
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.starts_with(kFailedLine); }),
            1);
  EXPECT_EQ(form_.Label8().Caption(), kUnfinishedCaption);
  // Unlike a refusal, a failed run has already moved to the install page.
  EXPECT_EQ(form_.PageIndex(), kInstallPage);
}

TArchiveWriter NarrowTablePackage() {
  TArchiveWriter writer;
  // Only the table, without room for the destinations, and no entries.
  writer.Add("filelist.tcb", "", FileTableText({{"公共组", "a.txt", ""}}, 3));  // no room for columns 4 and 5
  return writer;
}

// Each fails either reading the table, reopening the package or planning the entries, before any
// write.
const TFailureCase kFailureCases[] = {
    {"table_too_narrow_at_the_destinations", NarrowTablePackage, false, "文件列表filelist.tcb少于4列", false},
    {"archive_gone_when_reopened",
     [] { return Package({{"公共组", "a.txt", ""}}, {}, {{"a.txt", "a"}}); }, true, "不能打开文件\"", false},
    {"unsafe_entry_name", [] { return Package({}, {}, {{"../evil.txt", "x"}}); }, false,
     "安装包中的路径不安全：\"../evil.txt\"", false},
    {"entry_into_a_missing_folder", [] { return Package({}, {}, {{"sub\\b.txt", "b"}}); }, false,
     "安装包中的文件要写入的文件夹不在文件列表中：\"sub\\b.txt\"", false},
};

INSTANTIATE_TEST_SUITE_P(Failures, FailedRunTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(InstallRunTest, MessageBeforeTheInstallPageIsNoFailedRun) {
  Load(Package({{"公共组", "a.txt", ""}}, {}, {{"a.txt", "a"}}));
  Tick(false, false, false);
  // The type check fails on the parameters page, before the run shows the install page or the
  // failure line.
  Run();
  EXPECT_EQ(form_.Messages(), std::vector<std::string>{"请选择安装类型"});
  EXPECT_EQ(Log(), std::vector<std::string>{""});
  // The wait caption stays because the run never started.
  EXPECT_EQ(form_.Label8().Caption(), kWaitCaption);
}

// --- stopping at the user's request ----------------------------------------------------

// Six entries and two settings lines; the full log of a run has ten lines.
const TFiles kStopFiles = {{"a.txt", "aaaa"}, {"b.txt", "bbbb"}, {"uninstall.exe", "#!/bin/sh\n"}};

// Directory, three setup entries, three files, two settings-line shortcuts and the uninstall
// shortcut: ten lines.
std::vector<std::string> FullStopLog(const std::string& dir) {
  return {"安装目录：" + dir,          dir + "/read1.txt己生成",   dir + "/read3.txt己生成",
          dir + "/filelist.tcb己生成", dir + "/a.txt己生成",       dir + "/b.txt己生成",
          dir + "/uninstall.exe己生成", "创建快捷-A-成功!",        "创建快捷-G-成功!",
          "创建卸载程序快捷成功!"};
}

struct TStopCase {
  const char* label;
  // The stop is requested from the log hook, so it comes right after that many lines are in the
  // log.
  size_t stopAfterLines;  // the stop is asked for once the log holds this many lines
  bool interrupted;       // false: no check came after the request, the run ended as usual
  // Entries written before the stop, the three setup entries included.
  int entriesWritten;
  size_t shortcuts;
  // Part means strictly between 0 and the maximum.
  enum { Empty, Part, Full } bar;  // where the bar stands at the end
};

class StopTest : public InstallRunTest, public ::testing::WithParamInterface<TStopCase> {};

TEST_P(StopTest, StopsBeforeTheNextEntryOrSettingsLine) {
  const TStopCase& c = GetParam();
  TArchiveWriter writer = Package({{"公共组", "a.txt", ""}, {"公共组", "b.txt", ""}, {"公共组", "uninstall.exe", ""}},
                                  {"桌面快捷=a.txt-A", "开始菜单=b.txt-B-G"}, kStopFiles);
  Load(writer);
  form_.Memo3Lines().OnAdd = [&](const std::string&) {
    // Log() already holds the new line when the hook runs, so the request lands right after line
    // stopAfterLines.
    if (Log().size() == c.stopAfterLines) form_.RequestStop();
  };

  Run();

  std::vector<std::string> expected = FullStopLog(dir_);
  if (c.interrupted) {
    // An interrupted log is cut where the stop was asked, then names the interruption and the
    // restore.
    expected.resize(c.stopAfterLines);
    expected.push_back("安装已中断");
    expected.push_back(kRestoredLine);
  }
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(form_.Label8().Caption(), c.interrupted ? kWaitCaption : kDoneCaption);
  // -1 stands for the Part case, checked as a range below.
  const int32_t bar = c.bar == TStopCase::Empty ? 0 : c.bar == TStopCase::Full ? form_.pbar().Max() : -1;
  if (bar >= 0) {
    EXPECT_EQ(form_.pbar().Position(), bar);
  } else {
    EXPECT_GT(form_.pbar().Position(), 0);
    EXPECT_LT(form_.pbar().Position(), form_.pbar().Max());
  }
  EXPECT_EQ(desktop_.Shortcuts.size(), c.shortcuts);
  if (c.interrupted) {
    // Everything the run made is gone: its files, the copies, the folder, the shortcuts.
    EXPECT_FALSE(PathExists(dir_));
    // Each shortcut the run made is undone on the recording desktop.
    EXPECT_EQ(desktop_.Undone.size(), c.shortcuts);
    return;
  }
  EXPECT_TRUE(desktop_.Undone.empty());
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"read1.txt", "说明\r\n"}, {"read3.txt", SettingsText({"桌面快捷=a.txt-A", "开始菜单=b.txt-B-G"})},
      {"a.txt", "aaaa"},        {"b.txt", "bbbb"}, {"uninstall.exe", "#!/bin/sh\n"}};
  for (const auto& [name, content] : entries) EXPECT_EQ(ReadFileBytes(In(name)), content) << name;
  EXPECT_TRUE(FileExists(In("install.txt")));
  EXPECT_TRUE(FileExists(In("files.dcb")));
  // A completed run leaves no undo journal in the install directory.
  EXPECT_FALSE(PathExists(In(".zar-install.journal")));
}

// Example: after 5 lines (directory, three setup entries, a.txt) the stop comes before b.txt, with
// 4 entries written and no shortcuts; after 8 lines one shortcut exists; after 9 the run ends
// normally with three.
const TStopCase kStopCases[] = {
    {"before_the_first_entry", 1, true, 0, 0, TStopCase::Empty},
    {"between_two_entries", 5, true, 4, 0, TStopCase::Part},
    {"before_the_first_settings_line", 7, true, 6, 0, TStopCase::Part},
    {"between_two_settings_lines", 8, true, 6, 1, TStopCase::Part},
    {"after_the_last_settings_line", 9, false, 6, 3, TStopCase::Full},
};

INSTANTIATE_TEST_SUITE_P(Moments, StopTest, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(InstallRunTest, UnsafeFolderIsRefusedBeforeAnyFolderIsMade) {
  // The second row's folder is unsafe; the first row's folder must not be made either.
  Load(Package({{"公共组", "a.txt", "first"}, {"公共组", "b.txt", "../outside"}}, {}, {{"a.txt", "a"}}));
  EXPECT_THROW_MSG(Run(), Exception, "安装包中的路径不安全：\"../outside\"");
  EXPECT_FALSE(DirectoryExists(In("first")));
  EXPECT_FALSE(DirectoryExists(env_ / "inst/outside"));
  EXPECT_FALSE(FileExists(In("install.txt")));
}

TEST_F(InstallRunTest, DestinationColumnFromThePackageMustStayInside) {
  // A table with six columns brings its own destination for a row without a package
  // file; the run never prepares that row, so the path would come straight from the package.
  const std::string outside = env_ / "outside.exe";
  TArchiveWriter writer;
  // The row has no package file and comes with its own destination column outside the install
  // directory.
  writer.Add("filelist.tcb", "", FileTableText({{"公共组", "", "", "evil.exe", outside}}, kLoadedTableCols));
  writer.Add("evil.exe", "", "#!/bin/sh\n");
  Load(writer);
  EXPECT_THROW_MSG(Run(), Exception, "安装包中的路径不安全：\"" + outside + "\"");
  EXPECT_FALSE(FileExists(outside));
}

TEST_F(InstallRunTest, DestinationColumnFromThePackageIsRefusedEvenInside) {
  TArchiveWriter writer;
  // The destination lies inside the install directory and is still refused, because it comes from
  // the package.
  writer.Add("filelist.tcb", "", FileTableText({{"公共组", "", "", "kept.exe", In("kept-name.exe")}}, kLoadedTableCols));
  writer.Add("kept.exe", "", "k");
  Load(writer);
  EXPECT_THROW_MSG(Run(), Exception, "安装包中的路径不安全：\"" + In("kept-name.exe") + "\"");
  EXPECT_FALSE(FileExists(In("kept-name.exe")));
  EXPECT_FALSE(FileExists(In("install.txt")));
}

// The threads that unpack change nothing anyone can see: the log, the progress, the files
// and the desktop calls are those of an entry-by-entry run, also when a damaged entry
// stops the run halfway.
TEST_F(InstallRunTest, ParallelRunsLogAndLeaveWhatAnEntryByEntryRunDoes) {
  TFiles files;
  std::vector<TTableRow> rows = kDemoRows;
  for (int i = 0; i < 40; ++i) {
    // Sizes cycle through 1, 5001, 10001 and 15001 bytes, so the jobs finish out of order.
    files.push_back({"f" + std::to_string(i) + ".txt", std::string(5000 * (i % 4) + 1, static_cast<char>('a' + i % 26))});
    // Every third file gets a row, in the client group when i is odd, so listed, unlisted and
    // group-filtered entries mix.
    if (i % 3 == 0) rows.push_back({i % 2 ? "客户端" : "公共组", "f" + std::to_string(i) + ".txt", "doc"});
  }
  files.insert(files.end(), kDemoFiles.begin(), kDemoFiles.end());
  for (const bool damaged : {false, true}) {
    std::vector<std::string> logs[2];
    std::vector<std::string> trees[2];
    int32_t positions[2] = {};
    // The entry-by-entry run (one job) is the reference that four jobs must match.
    for (const int jobs : {1, 4}) {
      const int k = jobs == 1 ? 0 : 1;
      TTestEnvironment env;
      TMemoryWizardState form;
      TRecordingDesktop desktop;
      TArchiveWriter writer = Package(rows, kDemoSettings, files);
      std::string bytes = writer.Bytes();
      if (damaged) {
        // The middle of the 22nd file's stream: its digest no longer matches.
        TMemoryStream in(bytes);
        // The first three entries are the setup files, so index 3 + 21 is f21.txt.
        const TTOCEntry entry = TArchiveReader(&in).Entries(3 + 21);
        // Flipping a byte in the middle of the compressed stream damages f21.txt alone.
        bytes[static_cast<size_t>(entry.Position + entry.CompressedSize / 2)] ^= 0x5A;
      }
      WriteFileAtomic(env.Archive(), bytes);
      RunStartup(form);
      const std::string dir = env / "inst";
      form.SetEdit1Text(dir);
      // Common and client groups both ticked, so both filters apply.
      form.rbtn1().SetChecked(true);
      form.rbtn2().SetChecked(true);
      try {
        TInstallOptions options;
        options.Jobs = jobs;
        RunInstall(form, desktop, options);
        EXPECT_FALSE(damaged);
      } catch (const Exception& e) {
        EXPECT_TRUE(damaged);
        EXPECT_TRUE(std::string(e.what()).starts_with("安装包中的文件\"f21.txt\"已损坏：ZLibError(3) ")) << e.what();
      }
      for (std::string line : form.Memo3Lines().Text().Lines) {
        // Each environment has its own root, so the directory is replaced before the logs are
        // compared.
        if (const size_t at = line.find(dir); at != std::string::npos) line.replace(at, dir.size(), "<dir>");
        logs[k].push_back(line);
      }
      trees[k] = testing::FilesUnder(dir);
      positions[k] = form.pbar().Position();
    }
    EXPECT_EQ(logs[1], logs[0]) << (damaged ? "damaged" : "whole");
    EXPECT_EQ(trees[1], trees[0]) << (damaged ? "damaged" : "whole");
    // The bar ends at the same position, full or stopped at the damaged entry.
    EXPECT_EQ(positions[1], positions[0]);
  }
}

}  // namespace
}  // namespace zar
