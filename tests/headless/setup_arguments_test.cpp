// The setup program's command line, in both styles: what each switch sets, and the lines
// that are refused with a reason.

#include "headless/setup_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zar {
namespace {

// What one case must produce; a non-empty Error means the parse must throw ESetupUsage with
// exactly that text, and the other fields then go unchecked.
struct TExpected {
  TSetupMode Mode = TSetupMode::Window;
  std::vector<std::string> Types = {};
  std::string Log = {};
  std::string Dir = {};
  std::string Error = {};  // set: refused with this text
};

// The parse comes as a callable so one helper can both catch its refusal and read its result; a
// parse that returns where a refusal was expected is reported as a failure.
void ExpectParsed(const std::function<TSetupArguments()>& parse, const TExpected& expected) {
  if (!expected.Error.empty()) {
    try {
      parse();
      ADD_FAILURE() << "accepted";
    } catch (const ESetupUsage& error) {
      EXPECT_EQ(error.what(), expected.Error);
    }
    return;
  }
  const TSetupArguments parsed = parse();
  EXPECT_EQ(parsed.Mode, expected.Mode);
  EXPECT_EQ(parsed.Types, expected.Types);
  EXPECT_EQ(parsed.Log, expected.Log);
  EXPECT_EQ(parsed.Dir, expected.Dir);
}

struct TLinuxCase {
  const char* Label;
  std::vector<std::string> Args;
  TExpected Expected;
};

// The refusal for --type, --log or --dir given without --silent; the Windows style's text names /S
// instead.
const std::string kOnlySilentLinux = "安装类型、日志文件和安装目录只用于静默安装（--silent）";

// Read from the cases: --help wins even after --silent, --type may repeat and keeps its order
// while --dir or --log given twice is refused, a value may be the next argument or follow '=', an
// empty value counts as missing, and type names match case exactly, so Client is refused.
const TLinuxCase kLinuxCases[] = {
    {"none_opens_the_window", {}, {}},
    {"help", {"--help"}, {TSetupMode::Help}},
    {"slash_question_mark", {"/?"}, {TSetupMode::Help}},
    {"help_wins_over_silent", {"--silent", "--help"}, {TSetupMode::Help}},
    {"silent_alone", {"--silent"}, {TSetupMode::Silent}},
    {"every_option",
     {"--type", "client", "--silent", "--type", "server", "--log", "/tmp/a b.log", "--dir", "/opt/my dir"},
     {TSetupMode::Silent, {"client", "server"}, "/tmp/a b.log", "/opt/my dir"}},
    {"values_after_equals", {"--silent", "--dir=/opt/x", "--type=single"}, {TSetupMode::Silent, {"single"}, "", "/opt/x"}},
    {"options_without_silent", {"--dir", "/opt/x"}, {.Error = kOnlySilentLinux}},
    {"unknown_type", {"--silent", "--type", "Client"}, {.Error = "安装类型只能是 single、client 或 server：--type Client"}},
    {"missing_value", {"--silent", "--dir"}, {.Error = "选项缺少值：--dir"}},
    {"empty_value", {"--silent", "--log", ""}, {.Error = "选项缺少值：--log"}},
    {"given_twice", {"--silent", "--dir", "/a", "--dir", "/b"}, {.Error = "选项只能给一次：--dir"}},
    {"unknown_option", {"--silent", "/S"}, {.Error = "未知的选项：/S"}},
};

class LinuxArgumentsTest : public ::testing::TestWithParam<TLinuxCase> {};

// GetParam is read inside the lambda, which runs during the test body, so each instance parses its
// own case.
TEST_P(LinuxArgumentsTest, Parses) {
  ExpectParsed([] { return ParseSetupArguments(GetParam().Args); }, GetParam().Expected);
}

// The name generator makes each Label the test's name, so labels must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LinuxArgumentsTest, ::testing::ValuesIn(kLinuxCases),
                         [](const auto& info) { return std::string(info.param.Label); });

struct TWindowsCase {
  const char* Label;
  const char* Line;
  TExpected Expected;
};

const std::string kOnlySilentWindows = "安装类型、日志文件和安装目录只用于静默安装（/S）";

// Here the whole line is one string: /S and /D match in any case; /D= takes the rest of the line,
// blanks and later switches included, with trailing blanks trimmed, so blanks alone are a missing
// value; quotes may wrap a value or a whole switch; /TYPE=Server is taken as server; and --silent
// is unknown in this style.
const TWindowsCase kWindowsCases[] = {
    {"none_opens_the_window", "", {}},
    {"blanks_open_the_window", "  \t", {}},
    {"help", "/?", {TSetupMode::Help}},
    {"silent_any_case", "/s", {TSetupMode::Silent}},
    {"dir_takes_the_rest_with_its_blanks", R"(/S /TYPE=client /LOG="C:\my logs\setup.log" /D=C:\some dir with blanks)",
     {TSetupMode::Silent, {"client"}, R"(C:\my logs\setup.log)", R"(C:\some dir with blanks)"}},
    {"dir_swallows_what_looks_like_a_switch", R"(/S /D=C:\Program Files\x /TYPE=server  )",
     {TSetupMode::Silent, {}, "", R"(C:\Program Files\x /TYPE=server)"}},
    {"quoted_dir", R"(/S /d="C:\q d")", {TSetupMode::Silent, {}, "", R"(C:\q d)"}},
    {"quoted_dir_switch", R"(/S "/D=C:\some dir")", {TSetupMode::Silent, {}, "", R"(C:\some dir)"}},
    {"quoted_switch", R"("/LOG=C:\a b.log" /TYPE=Server /TYPE=client /S)",
     {TSetupMode::Silent, {"server", "client"}, R"(C:\a b.log)", ""}},
    {"options_without_silent", R"(/D=C:\x)", {.Error = kOnlySilentWindows}},
    {"unknown_type", "/S /TYPE=all", {.Error = "安装类型只能是 single、client 或 server：/TYPE= all"}},
    {"empty_log", "/S /LOG=", {.Error = "选项缺少值：/LOG="}},
    {"empty_dir", "/S /D=  ", {.Error = "选项缺少值：/D="}},
    {"unknown_switch", "/S /SILENT", {.Error = "未知的选项：/SILENT"}},
    {"linux_style", "--silent", {.Error = "未知的选项：--silent"}},
};

class WindowsCommandLineTest : public ::testing::TestWithParam<TWindowsCase> {};

TEST_P(WindowsCommandLineTest, Parses) {
  ExpectParsed([] { return ParseSetupCommandLine(GetParam().Line); }, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsCommandLineTest, ::testing::ValuesIn(kWindowsCases),
                         [](const auto& info) { return std::string(info.param.Label); });

// Checks only that each help text contains its own style's switches, not that it leaves out the
// other style's.
TEST(SetupUsageTest, EachStyleNamesItsOwnSwitches) {
  for (const char* option : {"--silent", "--type", "--log", "--dir", "--help"})
    EXPECT_NE(SetupUsageText().find(option), std::string::npos) << option;
  for (const char* option : {"/S", "/TYPE=", "/LOG=", "/D=", "/?"})
    EXPECT_NE(SetupUsageTextWindows().find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace zar
