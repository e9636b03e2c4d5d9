// Starting a program on Windows: CreateProcessW with a command line that the started
// program's C runtime splits back into the same arguments.

#include "platform/spawn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "support/test_support.h"

namespace zar {
namespace {

// The marker program writes marker.txt beside itself; wait for it, a started program
// runs on its own.
std::string WaitForMarker(const std::string& folder) {
  const std::string marker = folder + "\\marker.txt";
  for (int i = 0; i < 300 && !FileExists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return FileExists(marker) ? ReadFileBytes(marker) : std::string("(no marker)");
}

TEST(SpawnWin32Test, ArgumentsArriveAsTheyWereGiven) {
  testing::TTempDir dir;
  const std::string folder = dir / "程序 目录";
  std::filesystem::create_directories(testing::PathOf(folder));
  const std::string program = folder + "\\marker.exe";
  std::filesystem::copy_file(ZAR_MARKER_PROGRAM, testing::PathOf(program));
  const std::vector<std::string> args = {program, "plain", "with blank", "", "演示", "quote\"inside",
                                         "trailing\\",  "back\\\\slashes\\\"quote", "tab\there"};
  ASSERT_TRUE(SpawnDetached(args, false));
  std::string expected;
  for (size_t i = 1; i < args.size(); ++i) expected += args[i] + "\n";
  EXPECT_EQ(WaitForMarker(folder), expected);
}

TEST(SpawnWin32Test, AMissingProgramIsReportedAsNotStarted) {
  testing::TTempDir dir;
  EXPECT_FALSE(SpawnDetached({dir / "missing.exe"}, false));
  EXPECT_FALSE(SpawnDetached({"zar-no-such-program-anywhere.exe"}, true));
  EXPECT_FALSE(SpawnDetached({}, false));
  EXPECT_FALSE(SpawnDetached({""}, true));
}

}  // namespace
}  // namespace zar
