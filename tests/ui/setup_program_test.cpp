// The setup program as one file that carries its package, and as the Qt-free program that
// starts the window program beside it: run as processes, as a user or a script runs them.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/system_reason.h"
#include "support/run_process.h"
#include "support/test_environment.h"
#include "support/test_support.h"

namespace zar {
namespace {

using testing::TProcessResult;
using testing::TTestEnvironment;

class SetupProgramTest : public ::testing::Test {
 protected:
  SetupProgramTest() {
    std::filesystem::create_directories(env_ / "io");
    std::filesystem::create_directories(share_);
    std::filesystem::create_directories(empty_);
    env_.SetVar("DISPLAY", std::nullopt);
    env_.SetVar("WAYLAND_DISPLAY", std::nullopt);
    env_.SetVar("QT_QPA_PLATFORM", std::nullopt);
  }
  TProcessResult Run(const std::string& program, const std::vector<std::string>& args, const std::string& cwd) {
    return testing::RunProcess(program, args, cwd, env_ / "io");
  }
  // share/setup-demo: the setup program carrying the demo package, made by zar bundle.
  std::string Bundle() {
    const std::string bundled = share_ + "/setup-demo";
    const TProcessResult r = Run(ZAR_TOOL_PATH, {"bundle", ZAR_SETUP_PATH, ZAR_DEMO_ARCHIVE, bundled}, share_);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    return bundled;
  }
  // The setup program alone in share/, beside a window program that is the given script.
  std::string SetupBeside(const std::optional<std::string>& windowScript) {
    std::filesystem::copy_file(ZAR_SETUP_PATH, share_ + "/setup");
    if (windowScript) WriteFileAtomic(share_ + "/setup-window", *windowScript, TWriteOptions{.Executable = true});
    return share_ + "/setup";
  }

  TTestEnvironment env_;
  const std::string share_ = env_ / "share";
  const std::string empty_ = env_ / "empty";
};

// One file from a share, started from a folder that holds nothing: the package it carries
// installs, and a package that merely lies beside it is not taken.
TEST_F(SetupProgramTest, OneFileInstallsFromAnEmptyFolder) {
  const std::string bundled = Bundle();
  WriteFileAtomic(share_ + "/myzib.dat", "not a package: taking it would fail the run");
  const std::string dir = env_ / "inst";
  const TProcessResult r = Run(bundled, {"--silent", "--type", "client", "--dir", dir}, empty_);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  for (const char* file : {"demo.sh", "client/client.conf", "uninstall.exe", "install-record.txt"})
    EXPECT_TRUE(FileExists(dir + "/" + file)) << file;
  EXPECT_TRUE(testing::FilesUnder(empty_).empty());

  // A package in the current folder still wins over the one carried.
  WriteFileAtomic(empty_ + "/myzib.dat", "not a package either");
  const TProcessResult here = Run(bundled, {"--silent", "--type", "client", "--dir", env_ / "other"}, empty_);
  EXPECT_EQ(here.ExitCode, 1);
  EXPECT_NE(here.Err.find("安装包\"" + empty_ + "/myzib.dat\"已损坏："), std::string::npos) << here.Err;
}

TEST_F(SetupProgramTest, ADamagedCarriedPackageIsRefusedAsADamagedFileIs) {
  const std::string bundled = Bundle();
  std::string bytes = ReadFileBytes(bundled);
  // A byte inside the package, well before the trailer of 48 bytes.
  bytes[bytes.size() - 48 - 100] ^= 0x01;
  WriteFileAtomic(bundled, bytes, TWriteOptions{.Executable = true});
  const std::string dir = env_ / "inst";
  const TProcessResult r = Run(bundled, {"--silent", "--type", "client", "--dir", dir}, empty_);
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Err.find("安装包\"" + bundled + "\"已损坏：ZLibError(3) the package the program carries: Saved="),
            std::string::npos)
      << r.Err;
  EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST_F(SetupProgramTest, NeedsNoQtLibrary) {
  const TProcessResult r = Run("/usr/bin/readelf", {"-d", ZAR_SETUP_PATH}, empty_);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(r.Out.find("(NEEDED)"), std::string::npos) << r.Out;
  EXPECT_EQ(r.Out.find("libQt"), std::string::npos) << r.Out;
}

TEST_F(SetupProgramTest, WithoutTheWindowProgramSaysWhatIsMissingAndThatSilentWorks) {
  const std::string setup = SetupBeside(std::nullopt);
  const TProcessResult r = Run(setup, {}, empty_);
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "不能打开安装向导窗口：找不到窗口程序\"" + share_ +
                       "/setup-window\"（" + SystemReasonText(ENOENT, TLanguage::Chinese) + "）。不带窗口的安装不需要它，也不需要 Qt：setup "
                       "--silent（setup --help 列出选项）\n");
  // The silent setup of the same program needs no window program.
  std::filesystem::copy_file(ZAR_DEMO_ARCHIVE, empty_ + "/myzib.dat");
  const TProcessResult silent = Run(setup, {"--silent", "--type", "client", "--dir", env_ / "inst"}, empty_);
  EXPECT_EQ(silent.ExitCode, 0) << silent.Err;
  EXPECT_TRUE(FileExists(env_ / "inst/client/client.conf"));
}

// What the dynamic loader does when a Qt library is missing: its line on standard error,
// and the code 127.
TEST_F(SetupProgramTest, AWindowProgramThatCannotBeLoadedIsNamedWithWhatItLacks) {
  const std::string setup = SetupBeside(
      "#!/bin/sh\necho 'setup-window: error while loading shared libraries: libQt6Widgets.so.6: cannot open shared "
      "object file: No such file or directory' >&2\nexit 127\n");
  const TProcessResult r = Run(setup, {}, empty_);
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "setup-window: error while loading shared libraries: libQt6Widgets.so.6: cannot open shared object "
                   "file: No such file or directory\n不能打开安装向导窗口：窗口程序\"" +
                       share_ +
                       "/setup-window\"无法载入，本机缺少它需要的 Qt 6 运行库（缺少的库见上一行）。不带窗口的安装不需要它，"
                       "也不需要 Qt：setup --silent（setup --help 列出选项）\n");
}

// The window program gets the package the setup program found, runs in the same folder,
// and its exit code is the setup program's.
TEST_F(SetupProgramTest, TheWindowProgramGetsThePackageAndTheFolderAndGivesItsExitCode) {
  const std::string script = "#!/bin/sh\necho \"$# $1 $2\" > \"$PWD/seen\"\nexit 2\n";
  const std::string setup = SetupBeside(script);
  TProcessResult r = Run(setup, {}, empty_);
  EXPECT_EQ(r.ExitCode, 2) << r.Err;
  EXPECT_EQ(ReadFileBytes(empty_ + "/seen"), "2 --package " + empty_ + "/myzib.dat\n");

  // One file: the package is the program's own.
  std::filesystem::remove(share_ + "/setup");
  std::filesystem::copy_file(ZAR_SETUP_PATH, env_ / "setup");
  ASSERT_EQ(Run(ZAR_TOOL_PATH, {"bundle", env_ / "setup", ZAR_DEMO_ARCHIVE, share_ + "/setup"}, share_).ExitCode, 0);
  std::filesystem::remove(empty_ + "/seen");
  r = Run(share_ + "/setup", {}, empty_);
  EXPECT_EQ(r.ExitCode, 2) << r.Err;
  EXPECT_EQ(ReadFileBytes(empty_ + "/seen"), "2 --package " + share_ + "/setup\n");
}

}  // namespace
}  // namespace zar
