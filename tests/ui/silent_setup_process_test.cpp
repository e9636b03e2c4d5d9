// The setup program run without a window, as an administrator's script runs it: no
// display, the package in the current folder, the log in a file and on standard error.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "headless/setup_arguments.h"
#include "support/demo_log.h"
#include "support/run_process.h"
#include "support/test_environment.h"
#include "support/test_support.h"
#include "support/wait_for.h"

namespace zar {
namespace {

using testing::FilesUnder;
using testing::TProcessResult;
using testing::TTestEnvironment;

class SilentSetupProcessTest : public ::testing::Test {
 protected:
  SilentSetupProcessTest() {
    std::filesystem::create_directories(env_ / "io");
    // Nothing of the window may be needed.
    env_.SetVar("DISPLAY", std::nullopt);
    env_.SetVar("WAYLAND_DISPLAY", std::nullopt);
    env_.SetVar("QT_QPA_PLATFORM", std::nullopt);
  }
  TProcessResult Setup(const std::vector<std::string>& args) {
    return testing::RunProcess(ZAR_SETUP_PATH, args, env_.Package(), env_ / "io");
  }

  TTestEnvironment env_;
};

TEST_F(SilentSetupProcessTest, InstallsTheDemoWithTheLogInItsFileAndOnStandardError) {
  std::filesystem::copy_file(ZAR_DEMO_ARCHIVE, env_.Archive());
  const std::string dir = env_ / "opt/演示";
  const std::string logFile = env_ / "logs are here.txt";
  const TProcessResult result =
      Setup({"--silent", "--type", "server", "--log", logFile, "--dir", dir, "--type", "client"});

  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(result.Out, "");
  const std::string expected = testing::DemoClientServerLog(dir);
  // The file alone begins and ends with the lines a fleet's log collector reads.
  const std::string logged = ReadFileBytes(logFile);
  const size_t factsEnd = logged.find('\n', logged.find('\n') + 1) + 1;
  const size_t endStart = logged.rfind('\n', logged.size() - 2) + 1;
  ASSERT_LT(factsEnd, endStart) << logged;
  EXPECT_TRUE(logged.starts_with("开始：")) << logged;
  EXPECT_TRUE(logged.substr(0, factsEnd).ends_with(" 安装包：" + env_.Archive() + "\n产品：演示软件 版本：未注明 安装目录：" + dir + "\n"))
      << logged;
  EXPECT_EQ(logged.substr(factsEnd, endStart - factsEnd), expected);
  EXPECT_TRUE(logged.substr(endStart).starts_with("结束：")) << logged;
  EXPECT_TRUE(logged.ends_with(" 已安装，退出码 0\n")) << logged;
  EXPECT_EQ(result.Err, expected);
  for (const char* file : {"demo.sh", "client/client.conf", "server/data/样例数据.txt", "install.txt", "files.dcb"})
    EXPECT_TRUE(FileExists(dir + "/" + file)) << file;
  EXPECT_EQ(FilesUnder(env_.Home() + "/Desktop"), std::vector<std::string>{"演示程序.desktop"});
  // The started program runs on its own; wait for its trace before the folder goes away.
  EXPECT_TRUE(testing::WaitFor([&] { return FileExists(dir + "/demo.log"); }));
}

// \\server\\share\\setup.exe /S from a script, or /path/to/setup from anywhere: without a
// package in the current folder, the one beside the program is taken; one in the current
// folder still wins.
TEST_F(SilentSetupProcessTest, TakesThePackageBesideTheProgramWhenTheCurrentFolderHasNone) {
  const std::filesystem::path share = env_ / "share";
  std::filesystem::create_directories(share);
  std::filesystem::copy_file(ZAR_SETUP_PATH, share / "setup");
  std::filesystem::copy_file(ZAR_DEMO_ARCHIVE, share / "myzib.dat");
  const std::string dir = env_ / "inst";
  const auto run = [&] {
    return testing::RunProcess((share / "setup").string(), {"--silent", "--type", "client", "--dir", dir},
                               env_.Package(), env_ / "io");
  };
  const TProcessResult beside = run();
  EXPECT_EQ(beside.ExitCode, 0) << beside.Err;
  EXPECT_TRUE(FileExists(dir + "/client/client.conf"));

  // Not an archive: were it taken, the run would fail.
  WriteFileAtomic(env_.Archive(), "not a package");
  const TProcessResult here = run();
  EXPECT_EQ(here.ExitCode, 1);
  EXPECT_NE(here.Err.find(env_.Archive()), std::string::npos) << here.Err;
}

struct TEndCase {
  const char* Label;
  std::vector<std::string> Args;
  bool WithPackage;
  int ExitCode;
  std::string Out;
  std::string Err;  // its start
};

const TEndCase kEndCases[] = {
    {"help", {"--help"}, false, 0, SetupUsageText(), ""},
    {"missing_package", {"--silent"}, false, 1, "", "安装文件己丢失！\n"},
    {"type_the_demo_lacks", {"--silent", "--type", "single"}, true, 1, "", "安装包不提供此安装类型：single（此安装包提供：client, server）\n"},
    {"bad_option", {"--silent", "--jobs", "2"}, true, 1, "", "未知的选项：--jobs\n用法：setup"},
};

class SilentSetupEndTest : public SilentSetupProcessTest, public ::testing::WithParamInterface<TEndCase> {};

TEST_P(SilentSetupEndTest, EndsWithItsCodeAndWritesNothing) {
  const TEndCase& c = GetParam();
  if (c.WithPackage) std::filesystem::copy_file(ZAR_DEMO_ARCHIVE, env_.Archive());
  // Start-up may leave the setup data in the temporary folder, as the window's does, and
  // the captured output lands in io/.
  const auto files = [this] {
    std::vector<std::string> kept;
    for (const std::string& path : FilesUnder(env_.Root().Path()))
      if (!path.starts_with("tmp/") && !path.starts_with("io/")) kept.push_back(path);
    return kept;
  };
  const std::vector<std::string> before = files();
  const TProcessResult result = Setup(c.Args);
  EXPECT_EQ(result.ExitCode, c.ExitCode);
  EXPECT_EQ(result.Out, c.Out);
  EXPECT_TRUE(result.Err.starts_with(c.Err)) << result.Err;
  EXPECT_EQ(files(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SilentSetupEndTest, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.Label); });

}  // namespace
}  // namespace zar
