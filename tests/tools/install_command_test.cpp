// zar install as an administrator runs it: in the folder that holds myzib.dat, with
// HOME, TMPDIR and the XDG folders of a private temporary folder.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/archive_writer.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/system_reason.h"
#include "support/demo_log.h"
#include "support/run_process.h"
#include "support/test_environment.h"
#include "support/test_package.h"
#include "support/wait_for.h"
#include "tools/child_process.h"

namespace zar {
namespace {

using testing::FileTableText;
using testing::FilesUnder;
using testing::SettingsText;
using testing::TProcessResult;
using testing::TTestEnvironment;
using testing::WaitFor;
using testing::Package;
using testing::TChild;
using testing::TChildOptions;

// These tests run the zar tool's install command end to end as a child process and check its exit
// code, its standard output log, its error stream and the files it leaves behind. Each test gets a
// fresh TTestEnvironment and an io folder. Before calling Install, a test either copies the demo
// archive in or builds its own package with TArchiveWriter. The signal tests start the tool
// through TChild so it can be interrupted mid-run. kUsage is the exact text that every malformed
// command line must end with on stderr.
constexpr char kUsage[] =
    "usage: zar install [--package FILE] [--dir DIR] [--type single|client|server]... [--jobs N] [--no-start]\n";

class ZarInstallTest : public ::testing::Test {
 protected:
  // The io folder is created before any test body runs, because Install passes it to every process
  // it starts.
  ZarInstallTest() { std::filesystem::create_directories(env_ / "io"); }

  // Builds argv as "install" followed by the options in the given order, so {"--dir", "d"} becomes
  // {"install", "--dir", "d"}, and returns the captured exit code, stdout and stderr.
  TProcessResult Install(const std::vector<std::string>& options) {
    std::vector<std::string> args = {"install"};
    args.insert(args.end(), options.begin(), options.end());
    return testing::RunProcess(ZAR_TOOL_PATH, args, env_.Package(), env_ / "io");
  }
  // std::filesystem::copy_file throws if the target already exists, so a test may call this only
  // once.
  void UseDemoPackage() { std::filesystem::copy_file(ZAR_DEMO_ARCHIVE, env_.Archive()); }

  // Each test constructs its own fixture, so no two tests share files or folders.
  TTestEnvironment env_;
};

// Asks for two types at once into a folder with a non-ASCII name, so both type selections and
// Unicode paths pass through to the log and the shortcuts.
TEST_F(ZarInstallTest, InstallsTheDemoPackageAsNetworkServerAndClient) {
  UseDemoPackage();
  const std::string dir = env_ / "opt/演示";
  const TProcessResult result = Install({"--dir", dir, "--type", "client", "--type", "server"});

  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Err, "");
  const std::string expected = testing::DemoClientServerLog(dir);
  EXPECT_EQ(result.Out, expected);

  // The started program runs on its own; wait for its trace before the folder goes away.
  ASSERT_TRUE(WaitFor([&] { return FileExists(dir + "/demo.log"); }));
  // Files of both the client and the server parts are present, alongside the record and log files
  // the run writes itself.
  EXPECT_EQ(FilesUnder(dir), (std::vector<std::string>{
                                 "client/client.conf", "demo.log", "demo.sh", "doc/使用说明.txt", "filelist.tcb",
                                 "files.dcb", "install-log.txt", "install-record.txt", "install.txt", "read1.txt", "read3.txt", "server/data/样例数据.txt",
                                 "server/server.conf", "uninstall-window", "uninstall.exe"}));
  struct stat info {};
  ASSERT_EQ(::stat((dir + "/demo.sh").c_str(), &info), 0);
  // The executable bit of demo.sh must survive extraction, since the desktop link below points at
  // it.
  EXPECT_NE(info.st_mode & S_IXUSR, 0u);
  // install.txt is expected to be a byte-for-byte copy of the package's settings file read3.txt.
  EXPECT_EQ(ReadFileBytes(dir + "/install.txt"), ReadFileBytes(dir + "/read3.txt"));

  // Shortcuts land under the environment's own Home and XDG folders, never the real user's.
  EXPECT_EQ(FilesUnder(env_.Home() + "/Desktop"), std::vector<std::string>{"演示程序.desktop"});
  EXPECT_EQ(FilesUnder(env_ / "xdg/data/applications"),
            (std::vector<std::string>{"演示软件/使用说明.desktop", "演示软件/卸载此程序.desktop",
                                      "演示软件/演示程序.desktop"}));
  EXPECT_EQ(FilesUnder(env_ / "xdg/config/autostart"), std::vector<std::string>{"demo.desktop"});
  const std::string link = ReadFileBytes(env_.Home() + "/Desktop/演示程序.desktop");
  EXPECT_NE(link.find("Name=演示程序\n"), std::string::npos) << link;
  EXPECT_NE(link.find("Exec=\"" + dir + "/demo.sh\"\n"), std::string::npos) << link;
  const std::string uninstall = ReadFileBytes(env_ / "xdg/data/applications/演示软件/卸载此程序.desktop");
  EXPECT_NE(uninstall.find("Exec=\"" + dir + "/uninstall.exe\"\n"), std::string::npos) << uninstall;
  // After the run, the temporary folder still holds the three files the installer read from the
  // package.
  EXPECT_EQ(FilesUnder(env_.Temp()), (std::vector<std::string>{"filelist.tcb", "read1.txt", "read3.txt"}));
}

TEST_F(ZarInstallTest, DemoClientInstallLeavesTheServerFilesOut) {
  UseDemoPackage();
  const TProcessResult result = Install({"--type", "client"});
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  const std::string dir = env_.Home() + "/MyProgram/演示软件";  // the proposal of the settings lines
  ASSERT_TRUE(WaitFor([&] { return FileExists(dir + "/demo.log"); }));
  EXPECT_TRUE(FileExists(dir + "/client/client.conf"));
  EXPECT_FALSE(FileExists(dir + "/server/server.conf"));
  // Only the server's file is left out; its data folder is still created.
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/server/data"));
}

TEST_F(ZarInstallTest, WithoutATypeTheDemoAsksForOne) {
  UseDemoPackage();
  // The target is three levels deep, and none of those levels exists yet.
  const TProcessResult result = Install({"--dir", env_ / "new/deeper/inst"});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Out, "");
  EXPECT_EQ(result.Err, "提示：请选择安装类型\n");
  // Asked before anything is made: no folder is left for nobody.
  EXPECT_FALSE(std::filesystem::exists(env_ / "new"));
}

// Refused as the silent setup refuses it: the same words, the same code.
TEST_F(ZarInstallTest, TypeThatIsNotOfferedIsRefused) {
  UseDemoPackage();
  // One valid type does not save the command: a single unoffered type refuses the whole run.
  const TProcessResult result = Install({"--type", "client", "--type", "single"});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Out, "");
  EXPECT_EQ(result.Err, "安装包不提供此安装类型：single（此安装包提供：client, server）\n");
  // The default folder under MyProgram is never created.
  EXPECT_FALSE(std::filesystem::exists(env_.Home() + "/MyProgram"));
}

TEST_F(ZarInstallTest, MissingArchiveSaysSoAndFails) {
  // No archive is saved, so even an empty command line has nothing to install.
  const TProcessResult result = Install({});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Out, "");
  EXPECT_EQ(result.Err, "提示：安装文件己丢失！\n");
  // Nothing is extracted into the temporary folder before the missing archive is noticed.
  EXPECT_TRUE(std::filesystem::is_empty(env_.Temp()));
}

class ZarInstallUsageTest : public ZarInstallTest, public ::testing::WithParamInterface<std::vector<std::string>> {};

// Each parameter is a malformed command line: an option missing its value, a wrongly cased type, a
// repeated option, an unknown option or a stray word. Exit code 2 keeps these apart from install
// failures, which exit with 1.
TEST_P(ZarInstallUsageTest, PrintsTheUsageAndTouchesNothing) {
  UseDemoPackage();
  const TProcessResult result = Install(GetParam());
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_EQ(result.Out, "");
  // An option the command does not know is named first.
  const std::string& first = GetParam().front();
  // Among the parameters, only "--verbose" is an unknown option. For {"--verbose"}, stderr is
  // `unknown option "--verbose"` plus a newline, followed by kUsage. The other cases print kUsage
  // alone.
  const bool unknown = first == "--verbose";
  EXPECT_EQ(result.Err, (unknown ? "unknown option \"" + first + "\"\n" : std::string()) + kUsage);
  EXPECT_TRUE(std::filesystem::is_empty(env_.Temp()));
}

INSTANTIATE_TEST_SUITE_P(CommandLines, ZarInstallUsageTest,
                         ::testing::Values(std::vector<std::string>{"--dir"}, std::vector<std::string>{"--type"},
                                           std::vector<std::string>{"--type", "Client"},
                                           std::vector<std::string>{"--verbose"},
                                           std::vector<std::string>{"--dir", "a", "--dir", "b"},
                                           std::vector<std::string>{"--package"},
                                           std::vector<std::string>{"--package", "a", "--package", "b"},
                                           std::vector<std::string>{"extra"}));

// The package's settings name the default folder Tool and a desktop shortcut titled 工具 that points
// to tool.sh.
TEST_F(ZarInstallTest, SingleMachinePackageInstallsWithTheStartUpChoice) {
  TArchiveWriter writer;
  writer.Add("read3.txt", "", SettingsText({"安装目录=Tool", "桌面快捷=tool.sh-工具"}));
  writer.Add("filelist.tcb", "", FileTableText({{"公共组", "bin\\tool.sh", "bin"}}));
  writer.Add("tool.sh", "", "#!/bin/sh\nexit 0\n");
  env_.SaveArchive(writer);
  // The typed folder has surrounding spaces, a space inside "My Tools" and a trailing slash. The
  // expected dir on the next line is Home/MyTools/Tool, with all of these removed.
  const std::string typed = "  " + env_.Home() + "/My Tools/Tool/ ";
  const TProcessResult result = Install({"--dir", typed});
  const std::string dir = env_.Home() + "/MyTools/Tool";
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  // Each written file is logged in the order shown here, and the shortcut line comes last.
  EXPECT_EQ(result.Out, "安装目录：" + dir + "\n" + dir + "/read3.txt己生成\n" + dir + "/filelist.tcb己生成\n" + dir +
                            "/bin/tool.sh己生成\n创建快捷-工具-成功!\n");
  // tool.sh ends up in bin because that is the target folder column of its file table row.
  EXPECT_EQ(FilesUnder(dir), (std::vector<std::string>{"bin/tool.sh", "filelist.tcb", "files.dcb", "install-log.txt",
                                                       "install-record.txt", "install.txt", "read3.txt"}));
  EXPECT_EQ(FilesUnder(env_.Home() + "/Desktop"), std::vector<std::string>{"工具.desktop"});
}

TEST_F(ZarInstallTest, ErrorOfTheRunIsPrintedAndFails) {
  TArchiveWriter writer;
  writer.Add("filelist.tcb", "", FileTableText({{"公共组", "a.txt", ""}}));
  writer.Add("a.txt", "", "a");
  // This entry's name climbs out of the install folder, one level above it.
  writer.Add("../evil.txt", "", "evil");
  env_.SaveArchive(writer);
  const std::string dir = env_ / "inst";
  const TProcessResult result = Install({"--dir", dir, "--type", "single"});
  EXPECT_EQ(result.ExitCode, 1);
  // The log says the run failed; the error itself goes to the error stream as well.
  EXPECT_EQ(result.Out, "安装目录：" + dir + "\n安装失败：安装包中的路径不安全：\"../evil.txt\"\n");
  EXPECT_EQ(result.Err, "安装包中的路径不安全：\"../evil.txt\"\n");
  EXPECT_FALSE(FileExists(dir + "/a.txt"));
  EXPECT_FALSE(FileExists(dir + "/install.txt")) << "refused before anything is written";
  // Nothing appears one level up, where "../evil.txt" would resolve from inst.
  EXPECT_FALSE(FileExists(env_ / "evil.txt"));
}

TEST_F(ZarInstallTest, DestinationFolderFailureEndsEarly) {
  TArchiveWriter writer;
  // The backslash in the target column "x\y" is a folder separator, so a.txt needs the folders x
  // and x/y.
  writer.Add("filelist.tcb", "", FileTableText({{"公共组", "a.txt", "x\\y"}}));
  writer.Add("a.txt", "", "a");
  env_.SaveArchive(writer);
  const std::string dir = env_ / "inst";
  ASSERT_TRUE(ForceDirectories(dir));
  // A plain file named x blocks the creation of folder x, which makes the run fail with EEXIST.
  WriteFileAtomic(dir + "/x", "a file where a folder belongs");
  const TProcessResult result = Install({"--dir", dir});
  EXPECT_EQ(result.ExitCode, 1);
  const std::string message = "不能创建安装目录" + dir + "/x：" + SystemReasonText(EEXIST, TLanguage::Chinese);
  // On stdout the error is followed by the line saying the prior state was restored; on stderr the
  // same message gets the 提示： prefix.
  EXPECT_EQ(result.Out, "安装目录：" + dir + "\n" + message + "\n安装前的状态已恢复\n");
  EXPECT_EQ(result.Err, "提示：" + message + "\n");
}

TEST_F(ZarInstallTest, ControlBytesOfPackageNamesAreNotSentToTheTerminal) {
  TArchiveWriter writer;
  // The entry name begins with an ESC byte, the start of a terminal escape sequence.
  writer.Add("\x1b[2Jx.txt", "", "x");
  env_.SaveArchive(writer);
  const std::string dir = env_ / "inst";
  const TProcessResult result = Install({"--dir", dir});
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  // The ESC byte is printed as the four literal characters \x1b rather than passed through.
  EXPECT_EQ(result.Out, "安装目录：" + dir + "\n" + dir + "/\\x1b[2Jx.txt己生成\n");
}

}  // namespace
// Label names the instantiated test. ExitCode is 128 plus the signal number, e.g. SIGINT 2 gives
// 130 and SIGTERM 15 gives 143.
struct TSignalCase {
  const char* Label;
  int Signal;
  int ExitCode;
};

class ZarInstallSignalTest : public ZarInstallTest, public ::testing::WithParamInterface<TSignalCase> {};

TEST_P(ZarInstallSignalTest, StopsUndoesAndExitsWithTheSignalsCode) {
  env_.SaveArchive(Package({{"公共组", "a.txt", ""}}, {}, {{"a.txt", "a"}}));
  const std::string dir = env_ / "inst";
  // Held at the log line of the second entry, which is in place then.
  const std::string held = "安装目录：" + dir + "\n" + dir + "/read1.txt己生成\n";
  TChildOptions options;
  // The stdout room is exactly the byte length of held, the text the child is to be held at.
  options.StdoutRoom = held.size();
  // With --jobs 1, entries are extracted one at a time, so the order of the log lines is fixed.
  TChild child(ZAR_TOOL_PATH, {"install", "--dir", dir, "--type", "single", "--jobs", "1"}, env_.Package(), options);
  // Checking child.Ended() as well keeps this wait from running out of time if the tool finishes
  // before read3.txt appears.
  ASSERT_TRUE(WaitFor([&] { return FileExists(dir + "/read3.txt") || child.Ended(); }));
  child.Signal(GetParam().Signal);
  const TProcessResult result = child.Finish();
  EXPECT_EQ(result.ExitCode, GetParam().ExitCode);
  // The read3.txt line written after the hold is still reported, followed by the interrupt line
  // and the restore line.
  EXPECT_EQ(result.Out, held + dir + "/read3.txt己生成\n安装已中断\n安装前的状态已恢复\n");
  EXPECT_FALSE(PathExists(dir)) << "the folder the run made is gone with what it held";
}

const TSignalCase kSignalCases[] = {{"ctrl_c", SIGINT, 130}, {"sigterm", SIGTERM, 143}};

// The name generator uses Label, so the cases show up as ctrl_c and sigterm.
INSTANTIATE_TEST_SUITE_P(Signals, ZarInstallSignalTest, ::testing::ValuesIn(kSignalCases),
                         [](const auto& info) { return std::string(info.param.Label); });

}  // namespace zar
