// Command lines that zar cannot make sense of: exit code 2 and the usage line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/zar_tool_fixture.h"

namespace zar::testing {
namespace {

constexpr const char* kGeneralUsage =
    "usage: zar create ARCHIVE FILE... | list ARCHIVE | test ARCHIVE | extract ARCHIVE [-C DIR] [--jobs N] [NAME...] | "
    "install [--dir DIR] [--type single|client|server]... [--jobs N]\n";
constexpr const char* kCreateUsage = "usage: zar create ARCHIVE FILE...\n";
constexpr const char* kListUsage = "usage: zar list ARCHIVE\n";
constexpr const char* kTestUsage = "usage: zar test ARCHIVE\n";
constexpr const char* kExtractUsage = "usage: zar extract ARCHIVE [-C DIR] [--jobs N] [NAME...]\n";

struct TUsageCase {
  const char* Label;
  std::vector<std::string> Args;
  const char* Usage;
};

const TUsageCase kUsageCases[] = {
    {"NoArguments", {}, kGeneralUsage},
    {"UnknownCommand", {"unpack", "pkg.zar"}, kGeneralUsage},
    {"CommandCaseMatters", {"LIST", "pkg.zar"}, kGeneralUsage},
    {"CreateWithoutFiles", {"create", "pkg.zar"}, kCreateUsage},
    {"CreateWithoutAnything", {"create"}, kCreateUsage},
    {"ListWithoutArchive", {"list"}, kListUsage},
    {"ListWithTwoArchives", {"list", "a.zar", "b.zar"}, kListUsage},
    {"TestWithoutArchive", {"test"}, kTestUsage},
    {"TestWithTwoArchives", {"test", "a.zar", "b.zar"}, kTestUsage},
    {"ExtractWithoutArchive", {"extract"}, kExtractUsage},
    {"ExtractOnlyFolder", {"extract", "-C", "out"}, kExtractUsage},
    {"ExtractFolderMissing", {"extract", "pkg.zar", "-C"}, kExtractUsage},
    {"ExtractFolderEmpty", {"extract", "pkg.zar", "-C", ""}, kExtractUsage},
    {"ExtractUnknownOption", {"extract", "pkg.zar", "-v"}, kExtractUsage},
};

class ZarUsageTest : public TZarToolTest, public ::testing::WithParamInterface<TUsageCase> {};

// The usage check comes before any file is touched: none of the named archives exists.
TEST_P(ZarUsageTest, ExitsWithTwoAndTheUsageLine) {
  const TProcessResult r = Zar(GetParam().Args);
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, GetParam().Usage);
  EXPECT_TRUE(FilesUnder(work_).empty());
}

INSTANTIATE_TEST_SUITE_P(CommandLines, ZarUsageTest, ::testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST_F(TZarToolTest, HelpPrintsTheUsageOnStdout) {
  const TProcessResult r = Zar({"help"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Out, kGeneralUsage);
  EXPECT_EQ(r.Err, "");
}

}  // namespace
}  // namespace zar::testing
