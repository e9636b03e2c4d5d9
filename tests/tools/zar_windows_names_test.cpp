// Names that Windows cannot hold, through the Windows zar under test: each package is
// refused before anything is written. Elsewhere these are ordinary names, so the table
// runs only where the test script says the tool under test is the Windows one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_environment.h"
#include "support/test_package.h"
#include "tools/zar_tool_fixture.h"

namespace zar::testing {
namespace {

struct TWindowsNameCase {
  const char* Label;
  // Package file and the subfolder it goes to.
  std::vector<std::pair<std::string, std::string>> Entries;
  // The start of the one line on standard error.
  const char* ErrStart;
};

void PrintTo(const TWindowsNameCase& row, std::ostream* out) { *out << row.Label; }

constexpr char kUnsafe[] = "安装包中的路径不安全：";

const std::vector<TWindowsNameCase> kCases = {
    {"device", {{"CON", ""}}, kUnsafe},
    {"device_with_two_extensions", {{"nul.tar.gz", ""}}, kUnsafe},
    {"device_with_a_blank_before_the_extension", {{"Nul .txt", ""}}, kUnsafe},
    {"serial_port", {{"COM1", ""}}, kUnsafe},
    {"printer_port", {{"LPT9", ""}}, kUnsafe},
    {"console_input", {{"CONIN$", ""}}, kUnsafe},
    {"trailing_dot", {{"a.txt.", ""}}, kUnsafe},
    {"reserved_character", {{"a<b", ""}}, kUnsafe},
    {"control_character", {{"a\x01" "b", ""}}, kUnsafe},
    {"device_as_subfolder", {{"a.txt", "aux"}}, kUnsafe},
    {"names_differing_only_in_case", {{"a.txt", "sub"}, {"A.TXT", "sub"}}, "安装包中的两个名称写到同一个位置："},
};

class ZarWindowsNamesTest : public TZarToolTest, public ::testing::WithParamInterface<TWindowsNameCase> {};

TEST_P(ZarWindowsNamesTest, AreRefusedBeforeAnythingIsWritten) {
  const char* windows = std::getenv("ZAR_TOOL_IS_WINDOWS");
  if (windows == nullptr || std::string(windows) != "1") GTEST_SKIP() << "only for the Windows zar";
  const TWindowsNameCase& row = GetParam();
  TTestEnvironment env;
  std::vector<TTableRow> rows;
  TPackageFiles files;
  for (const auto& [name, folder] : row.Entries) {
    rows.push_back({"公共组", name, folder});
    files.emplace_back(name, "payload of " + name);
  }
  env.SaveArchive(Package(rows, {}, files));
  std::filesystem::create_directories(env / "io");

  // Wine shows the whole Linux tree as drive Z:.
  const std::filesystem::path inst = std::filesystem::path(env.Package()) / "inst";
  const TProcessResult r = RunProcess(ToolPath(), {"install", "--dir", "Z:" + inst.string(), "--type", "single"},
                                      env.Package(), env / "io");
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_TRUE(r.Err.starts_with(row.ErrStart)) << r.Err;
  EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
  EXPECT_TRUE(!std::filesystem::exists(inst) || std::filesystem::is_empty(inst));
}

INSTANTIATE_TEST_SUITE_P(Names, ZarWindowsNamesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Label); });

}  // namespace
}  // namespace zar::testing
