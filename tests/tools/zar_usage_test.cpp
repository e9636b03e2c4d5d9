// Command lines that zar cannot make sense of: exit code 2 and the usage line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/zar_tool_fixture.h"

namespace zar::testing {
namespace {

// Adjacent literals make one line ending in "\n". It covers every command, and it is printed when
// no command matches or an option comes before any command.
constexpr const char* kGeneralUsage =
    "usage: zar create ARCHIVE [-C DIR] [--jobs N] [--strict] [--add-uninstaller] PATH... | check [--strict] ARCHIVE | list [-v] ARCHIVE | "
    "test ARCHIVE | extract ARCHIVE [-C DIR] [--jobs N] [NAME...] | install [--package FILE] [--dir DIR] "
    "[--type single|client|server]... [--jobs N] [--no-start] | verify --dir DIR [--jobs N] | uninstall --dir DIR "
    "[--jobs N] | bundle SETUP ARCHIVE OUTPUT; zar COMMAND --help; zar --version\n";
// Each per-command line repeats that command's part of kGeneralUsage word for word.
constexpr const char* kCreateUsage =
    "usage: zar create ARCHIVE [-C DIR] [--jobs N] [--strict] [--add-uninstaller] PATH...\n";
constexpr const char* kCheckUsage = "usage: zar check [--strict] ARCHIVE\n";
constexpr const char* kListUsage = "usage: zar list [-v] ARCHIVE\n";
constexpr const char* kTestUsage = "usage: zar test ARCHIVE\n";
constexpr const char* kExtractUsage = "usage: zar extract ARCHIVE [-C DIR] [--jobs N] [NAME...]\n";
constexpr const char* kInstallUsage =
    "usage: zar install [--package FILE] [--dir DIR] [--type single|client|server]... [--jobs N] [--no-start]\n";
constexpr const char* kVerifyUsage = "usage: zar verify --dir DIR [--jobs N]\n";
constexpr const char* kUninstallUsage = "usage: zar uninstall --dir DIR [--jobs N]\n";
constexpr const char* kBundleUsage = "usage: zar bundle SETUP ARCHIVE OUTPUT\n";

struct TUsageCase {
  const char* Label;
  std::vector<std::string> Args;
  std::string Usage;
};

// An unknown option adds one "unknown option" line before the usage. Missing or extra operands, or
// a missing or empty option value, give the usage alone. Command names are case-sensitive, and a
// repeated --dir counts as an error.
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
    {"ExtractUnknownOption", {"extract", "pkg.zar", "-v"}, "unknown option \"-v\"\n" + std::string(kExtractUsage)},
    {"CreateUnknownOption", {"create", "pkg.zar", "--level", "9", "a"},
     "unknown option \"--level\"\n" + std::string(kCreateUsage)},
    {"CreateFolderMissing", {"create", "pkg.zar", "a", "-C"}, kCreateUsage},
    {"CheckWithoutArchive", {"check"}, kCheckUsage},
    {"CheckWithTwoArchives", {"check", "a.zar", "b.zar"}, kCheckUsage},
    {"CheckUnknownOption", {"check", "--all", "a.zar"}, "unknown option \"--all\"\n" + std::string(kCheckUsage)},
    {"ListUnknownOption", {"list", "-l", "a.zar"}, "unknown option \"-l\"\n" + std::string(kListUsage)},
    {"TestUnknownOption", {"test", "-v"}, "unknown option \"-v\"\n" + std::string(kTestUsage)},
    {"GeneralUnknownOption", {"--verbose"}, "unknown option \"--verbose\"\n" + std::string(kGeneralUsage)},
    {"VerifyWithoutDir", {"verify"}, kVerifyUsage},
    {"VerifyDirTwice", {"verify", "--dir", "a", "--dir", "b"}, kVerifyUsage},
    {"VerifyOperand", {"verify", "a"}, kVerifyUsage},
    {"UninstallWithoutDir", {"uninstall", "--jobs", "2"}, kUninstallUsage},
    {"UninstallDirEmpty", {"uninstall", "--dir", ""}, kUninstallUsage},
    {"UninstallUnknownOption", {"uninstall", "--dir", "a", "--force"},
     "unknown option \"--force\"\n" + std::string(kUninstallUsage)},
    {"BundleWithoutOutput", {"bundle", "setup", "myzib.dat"}, kBundleUsage},
    {"BundleUnknownOption", {"bundle", "--sign", "setup", "myzib.dat", "out"},
     "unknown option \"--sign\"\n" + std::string(kBundleUsage)},
};

class ZarUsageTest : public TZarToolTest, public ::testing::WithParamInterface<TUsageCase> {};

// The usage check comes before any file is touched: none of the named archives exists.
TEST_P(ZarUsageTest, ExitsWithTwoAndTheUsageLine) {
  // None of the named files exist, so a wrong exit code would show an attempt to open them. An
  // empty work folder afterwards shows nothing was created.
  const TProcessResult r = Zar(GetParam().Args);
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, GetParam().Usage);
  EXPECT_TRUE(FilesUnder(work_).empty());
}

INSTANTIATE_TEST_SUITE_P(CommandLines, ZarUsageTest, ::testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.Label); });

struct THelpCase {
  const char* Label;
  std::vector<std::string> Args;
  const char* Usage;
};

// Help comes from "help", "--help" or "-h". For a command it still wins when it follows operands,
// as in the create and extract rows.
const THelpCase kHelpCases[] = {
    {"Help", {"help"}, kGeneralUsage},
    {"DashDashHelp", {"--help"}, kGeneralUsage},
    {"Create", {"create", "--help"}, kCreateUsage},
    {"CreateAmongOperands", {"create", "pkg.zar", "dir", "-h"}, kCreateUsage},
    {"Check", {"check", "--help"}, kCheckUsage},
    {"List", {"list", "--help"}, kListUsage},
    {"Test", {"test", "-h"}, kTestUsage},
    {"Extract", {"extract", "pkg.zar", "--help"}, kExtractUsage},
    {"Install", {"install", "--help"}, kInstallUsage},
    {"Verify", {"verify", "--help"}, kVerifyUsage},
    {"Uninstall", {"uninstall", "-h"}, kUninstallUsage},
};

class ZarHelpTest : public TZarToolTest, public ::testing::WithParamInterface<THelpCase> {};

// Asking for help is no mistake: the usage goes to stdout, nothing is opened or written.
TEST_P(ZarHelpTest, PrintsTheUsageOnStdout) {
  const TProcessResult r = Zar(GetParam().Args);
  // Help exits with 0 and prints on stdout, not stderr.
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Out, GetParam().Usage);
  EXPECT_EQ(r.Err, "");
  EXPECT_TRUE(FilesUnder(work_).empty());
}

INSTANTIATE_TEST_SUITE_P(CommandLines, ZarHelpTest, ::testing::ValuesIn(kHelpCases),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST_F(TZarToolTest, VersionIsPrinted) {
  const TProcessResult r = Zar({"--version"});
  EXPECT_EQ(r.ExitCode, 0);
  // ZAR_VERSION must be a string literal so that it joins the literals around it.
  EXPECT_EQ(r.Out, "zar " ZAR_VERSION "\n");
  EXPECT_EQ(r.Err, "");
}

}  // namespace
}  // namespace zar::testing
