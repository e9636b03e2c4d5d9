// `setup --silent` and `zar install` are one install without a window: for the same
// package and the same arguments they end with the same code and leave the same files,
// and nothing at all when they refuse.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "support/run_process.h"
#include "support/test_environment.h"
#include "support/test_package.h"
#include "support/test_support.h"

namespace zar {
namespace {

using testing::FilesUnder;
using testing::Package;
using testing::TProcessResult;
using testing::TTestEnvironment;

enum class TDirKind { Full, Relative };

struct TAgreementCase {
  const char* Label;
  bool Damaged;
  std::vector<std::string> Types;
  TDirKind Dir;
  int ExitCode;
  std::vector<std::string> Files;  // below the install directory; none: it is not there
};

const TAgreementCase kCases[] = {
    {"sound", false, {"server"}, TDirKind::Full, 0,
     {"a.txt", "b.txt", "filelist.tcb", "files.dcb", "install-log.txt", "install-record.txt", "install.txt", "read1.txt",
      "read3.txt", "server/s.txt"}},
    {"no_type", false, {}, TDirKind::Full, 1, {}},
    {"damaged", true, {"server"}, TDirKind::Full, 1, {}},
    {"relative_directory", false, {"server"}, TDirKind::Relative, 1, {}},
};

class HeadlessAgreementTest : public ::testing::TestWithParam<TAgreementCase> {};

struct TEnded {
  int ExitCode;
  bool DirExists;
  std::vector<std::string> Files;
  std::vector<std::string> Home;
};

TEnded RunOne(const TAgreementCase& c, const std::string& program, std::vector<std::string> args) {
  TTestEnvironment env;
  env.SetVar("DISPLAY", std::nullopt);
  env.SetVar("WAYLAND_DISPLAY", std::nullopt);
  env.SetVar("QT_QPA_PLATFORM", std::nullopt);
  std::filesystem::create_directories(env / "io");
  const testing::TPackageFiles files = {{"a.txt", "AAAA"}, {"b.txt", "BBBBBBBB"}, {"s.txt", "server"}};
  // Stored entries keep their bytes visible, so one can be altered in place.
  const TArchiveWriter writer =
      Package({{"公共组", "a.txt", ""}, {"公共组", "b.txt", ""}, {"服务端", "s.txt", "server"}}, {"安装目录=x"}, files, 0);
  env.SaveArchive(writer);
  if (c.Damaged) {
    std::string bytes = writer.Bytes();
    bytes[bytes.rfind("BBBBBBBB")] = 'b';
    WriteFileAtomic(env.Archive(), bytes);
  }
  const std::string dir = c.Dir == TDirKind::Full ? env / "inst" : std::string("inst");
  args.insert(args.end(), {"--dir", dir});
  for (const std::string& type : c.Types) args.insert(args.end(), {"--type", type});
  const TProcessResult result = testing::RunProcess(program, args, env.Package(), env / "io");
  const std::string made = c.Dir == TDirKind::Full ? dir : env.Package() + "/" + dir;
  TEnded ended{result.ExitCode, PathExists(made), {}, FilesUnder(env.Home())};
  if (ended.DirExists) ended.Files = FilesUnder(made);
  return ended;
}

TEST_P(HeadlessAgreementTest, SilentSetupAndZarInstallEndAlike) {
  const TAgreementCase& c = GetParam();
  const TEnded silent = RunOne(c, ZAR_SETUP_PATH, {"--silent"});
  const TEnded zar = RunOne(c, ZAR_TOOL_PATH, {"install"});

  EXPECT_EQ(silent.ExitCode, c.ExitCode);
  EXPECT_EQ(zar.ExitCode, c.ExitCode);
  EXPECT_EQ(silent.DirExists, !c.Files.empty());
  EXPECT_EQ(zar.DirExists, !c.Files.empty());
  EXPECT_EQ(silent.Files, c.Files);
  EXPECT_EQ(zar.Files, c.Files);
  // The desktop too: the same entries, or none after a refusal.
  EXPECT_EQ(silent.Home, zar.Home);
  if (c.Files.empty()) {
    EXPECT_EQ(silent.Home, std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadlessAgreementTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Label); });

}  // namespace
}  // namespace zar
