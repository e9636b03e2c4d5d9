/*
 * Table-driven tests of the desktop entry helpers: value escaping and its reading back, quoting
 * Exec arguments and splitting them again, splitting Exec lines as other tools write them, finding
 * a key's value, deciding what text an entry can hold, and formatting a whole entry. Each
 * parameterised suite names its cases by their label, so a failure names the case. The last test
 * writes a formatted entry to a temporary file, passes it through EXPECT_VALID_ENTRY and reads it
 * back with ReadEntry, joining formatting, validation and parsing in one check.
 */
#include "desktop/desktop_entry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "entry_check.h"
#include "platform/errors.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace zar {
namespace {

// Each case must hold both ways: escaped is what EscapeEntryValue gives for text, and
// UnescapeEntryValue of escaped gives text back.
struct TEscapeCase {
  const char* label;
  std::string text;
  std::string escaped;
};

// Only leading blanks are escaped: "  Tool " becomes "\s\sTool " with its trailing blank kept. A
// backslash before "s" is doubled, so reading back cannot turn it into a blank.
const TEscapeCase kEscapeCases[] = {
    {"plain", "Tool", "Tool"},
    {"chinese", "我的程序", "我的程序"},
    {"inner_blanks_stay", "My  Tool", "My  Tool"},
    {"leading_blanks", "  Tool ", "\\s\\sTool "},
    {"backslash", "a\\b", "a\\\\b"},
    {"line_breaks_and_tab", "a\nb\rc\td", "a\\nb\\rc\\td"},
    {"escape_lookalike", "\\s", "\\\\s"},
    {"empty", "", ""},
};

class EscapeEntryValueTest : public ::testing::TestWithParam<TEscapeCase> {};

TEST_P(EscapeEntryValueTest, EscapesAndReadsBack) {
  EXPECT_EQ(EscapeEntryValue(GetParam().text), GetParam().escaped);
  EXPECT_EQ(UnescapeEntryValue(GetParam().escaped), GetParam().text);
}

// gtest takes the label as the test name, so each label must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, EscapeEntryValueTest, ::testing::ValuesIn(kEscapeCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Reading accepts forms the escaping never writes: "\s" in the middle becomes a blank, and a lone
// trailing backslash stays as it is.
TEST(UnescapeEntryValueTest, BlankEscapeInTheMiddleAndLoneTrailingBackslash) {
  EXPECT_EQ(UnescapeEntryValue("a\\sb\\"), "a b\\");
}

struct TQuoteCase {
  const char* label;
  std::vector<std::string> args;
  std::string line;
};

const TQuoteCase kQuoteCases[] = {
    {"plain_path", {"/opt/app/tool"}, R"("/opt/app/tool")"},
    {"blank", {"/opt/My App/tool"}, R"("/opt/My App/tool")"},
    {"double_quote", {R"(/opt/say "hi")"}, R"("/opt/say \"hi\"")"},
    {"dollar_and_backquote", {"/opt/$HOME/`id`"}, R"("/opt/\$HOME/\`id\`")"},
    {"backslash", {R"(/opt/a\b)"}, R"("/opt/a\\b")"},
    {"percent", {"/opt/100%/%f"}, R"("/opt/100%%/%%f")"},
    {"single_quote_needs_no_escape", {"/opt/it's"}, R"("/opt/it's")"},
    {"opener_and_document", {"xdg-open", "/opt/中文 文档.txt"}, R"("xdg-open" "/opt/中文 文档.txt")"},
};

class QuoteExecArgumentsTest : public ::testing::TestWithParam<TQuoteCase> {};

// The split must undo the quoting exactly, so each case checks both directions.
TEST_P(QuoteExecArgumentsTest, QuotesAndSplitsBack) {
  EXPECT_EQ(QuoteExecArguments(GetParam().args), GetParam().line);
  EXPECT_EQ(SplitExecArguments(GetParam().line), GetParam().args);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuoteExecArgumentsTest, ::testing::ValuesIn(kQuoteCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct TSplitCase {
  const char* label;
  std::string line;
  // nullopt means the line is refused, which is not the same as an empty list of arguments.
  std::optional<std::vector<std::string>> args;
};

// Exec lines that other tools write.
const TSplitCase kSplitCases[] = {
    {"bare_path", "/opt/app/tool", std::vector<std::string>{"/opt/app/tool"}},
    {"bare_arguments", "/opt/app/tool  --x   y", std::vector<std::string>{"/opt/app/tool", "--x", "y"}},
    {"quoted_part_of_argument", R"(/opt/"My App"/tool)", std::vector<std::string>{"/opt/My App/tool"}},
    {"empty_quoted_argument", R"(tool "")", std::vector<std::string>{"tool", ""}},
    {"doubled_percent", "tool 50%%", std::vector<std::string>{"tool", "50%"}},
    {"field_code", "tool %f", std::nullopt},
    {"field_code_in_quotes", R"("tool %U")", std::nullopt},
    {"lone_percent_at_end", "tool %", std::nullopt},
    {"open_quote", R"("/opt/My App/tool)", std::nullopt},
    {"empty", "", std::vector<std::string>{}},
};

// Refused: field codes such as %f or %U, even in quotes, a lone % at the end, and an unclosed
// quote. An empty line gives an empty list, and a quote may cover only part of an argument.
class SplitExecArgumentsTest : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(SplitExecArgumentsTest, Splits) { EXPECT_EQ(SplitExecArguments(GetParam().line), GetParam().args); }

INSTANTIATE_TEST_SUITE_P(Cases, SplitExecArgumentsTest, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct TFindCase {
  const char* label;
  std::string text;
  std::optional<std::string> exec;
};

// The key must match exactly before "=", so "Exec[de]" and "Executable" are other keys. Blanks
// around "=" are dropped, but the value's trailing blank is kept. Only lines inside [Desktop
// Entry] count; the first match wins, and an empty value gives "" rather than nullopt.
const TFindCase kFindCases[] = {
    {"simple", "[Desktop Entry]\nExec=tool\n", "tool"},
    {"blanks_around_equals", "[Desktop Entry]\nExec  =  tool --x \n", "tool --x "},
    {"crlf_lines", "[Desktop Entry]\r\nName=a\r\nExec=tool\r\n", "tool"},
    {"comments_and_blank_lines", "# Exec=no\n\n[Desktop Entry]\n# Exec=no\nExec=tool", "tool"},
    {"localised_key_is_another_key", "[Desktop Entry]\nExec[de]=werkzeug\n", std::nullopt},
    {"longer_key_is_another_key", "[Desktop Entry]\nExecutable=tool\n", std::nullopt},
    {"other_group_only", "[Desktop Action x]\nExec=tool\n", std::nullopt},
    {"after_other_group", "[Desktop Entry]\nName=a\n[Desktop Action x]\nExec=other\n", std::nullopt},
    {"before_any_group", "Exec=tool\n[Desktop Entry]\n", std::nullopt},
    {"first_one_counts", "[Desktop Entry]\nExec=one\nExec=two\n", "one"},
    {"empty_value", "[Desktop Entry]\nExec=\n", ""},
    {"not_an_entry", "garbage", std::nullopt},
};

class FindEntryValueTest : public ::testing::TestWithParam<TFindCase> {};

TEST_P(FindEntryValueTest, FindsExec) { EXPECT_EQ(FindEntryValue(GetParam().text, "Exec"), GetParam().exec); }

INSTANTIATE_TEST_SUITE_P(Cases, FindEntryValueTest, ::testing::ValuesIn(kFindCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct TCarryCase {
  const char* label;
  std::string text;
  bool carried;
};

// Tab, line feed and carriage return have escapes, so they can be held; any other control
// character, DEL and a cut UTF-8 sequence cannot.
const TCarryCase kCarryCases[] = {
    {"chinese", "我的程序", true},
    {"tab_and_line_break_have_escapes", "a\tb\nc\rd", true},
    {"other_control_character", "a\x01" "b", false},
    {"delete_character", "a\x7F", false},
    {"invalid_utf8", "a\xC3", false},
};

class EntryCanCarryTest : public ::testing::TestWithParam<TCarryCase> {};

TEST_P(EntryCanCarryTest, Decides) { EXPECT_EQ(EntryCanCarry(GetParam().text), GetParam().carried); }

INSTANTIATE_TEST_SUITE_P(Cases, EntryCanCarryTest, ::testing::ValuesIn(kCarryCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(FormatDesktopEntryTest, WritesTheApplicationKeys) {
  // The leading blank becomes "\s" and the backslash is doubled in Name. Path is written with its
  // trailing slash, and true in the last field shows as X-GNOME-Autostart-enabled=true.
  const TDesktopEntry entry{" 我的\\程序", {"/opt/My App/tool"}, "/opt/My App/", true};
  EXPECT_EQ(FormatDesktopEntry(entry),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=\\s我的\\\\程序\n"
            "Exec=\"/opt/My App/tool\"\n"
            "Path=/opt/My App/\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
}

TEST(FormatDesktopEntryTest, ValueEscapingDoublesTheExecBackslashes) {
  // The Exec quoting escapes "$" with one backslash; the value escaping doubles it again.
  const TDesktopEntry entry{"x", {"/opt/$x"}, "", false};
  // Traced: "/opt/$x" is quoted as "/opt/\$x" in double quotes, then value escaping doubles that
  // backslash. FindEntryValue returns the stored text without unescaping it, so two backslashes
  // are seen.
  EXPECT_EQ(FindEntryValue(FormatDesktopEntry(entry), "Exec"), R"("/opt/\\$x")");
  // An empty working folder leaves the Path key out altogether.
  EXPECT_EQ(FindEntryValue(FormatDesktopEntry(entry), "Path"), std::nullopt);
}

TEST(FormatDesktopEntryTest, HardCasesPassTheValidatorAndReadBack) {
  testing::TTempDir dir;
  // Puts together everything the escaping and quoting must handle: leading blanks, tab, backslash,
  // line break, quotes, backquotes, $, %, and non-ASCII text in both the arguments and the folder.
  const TDesktopEntry entry{"  a\tb\\c\nd", {"xdg-open", "/opt/\"q\" `b` $d %e \\f\tg/中文.txt"}, "/opt/a\tb/", false};
  const std::string path = dir / "hard.desktop";
  WriteFileAtomic(path, FormatDesktopEntry(entry));
  EXPECT_VALID_ENTRY(path);
  // Reading the file back must give an entry equal to the one written, field for field.
  EXPECT_EQ(testing::ReadEntry(path), entry);
}

}  // namespace
}  // namespace zar
