/*
 * Tests the path helpers. EscapesFolder is checked against a table of paths. A path escapes when a
 * whole component is a parent step, even with trailing blanks, when it starts at a root, or when
 * it names a drive. PathComponents splits at either separator, HasPathSeparator finds either one,
 * and LeadsNowhere accepts only folders made of blanks, dots and separators.
 */
#include "formats/path_components.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace zar {
namespace {

struct TPathCase {
  const char* label;
  const char* path;
  bool escapes;
};

class EscapesFolderTest : public ::testing::TestWithParam<TPathCase> {};

TEST_P(EscapesFolderTest, Classifies) {
  EXPECT_EQ(EscapesFolder(GetParam().path), GetParam().escapes) << GetParam().path;
}

// Dots are a parent step only as a whole component, so "a..b" and "..c" stay inside. A trailing
// blank does not hide them: "bin\\.. \\x" escapes. A leading separator escapes, and so does a
// drive letter, with or without a root.
const TPathCase kPathCases[] = {
    {"plain", "app.exe", false},
    {"subfolders", "bin\\tools/app.exe", false},
    {"dots_inside_names", "a..b\\..c", false},
    {"single_dot", ".\\app.exe", false},
    {"empty", "", false},
    {"parent_backslash", "..\\evil.exe", true},
    {"parent_slash_inside", "bin/../../evil", true},
    {"parent_at_end", "bin\\..", true},
    {"parent_with_trailing_blank", "bin\\.. \\x", true},
    {"absolute_slash", "/etc/passwd", true},
    {"absolute_backslash", "\\Windows\\evil.exe", true},
    {"drive_letter", "C:evil.exe", true},
    {"drive_root", "D:\\evil.exe", true},
};

INSTANTIATE_TEST_SUITE_P(Paths, EscapesFolderTest, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PathComponentsTest, SplitsAtBothSeparatorsAndKeepsEmptyComponents) {
  using TParts = std::vector<std::string_view>;
  EXPECT_EQ(PathComponents("app.exe"), TParts{"app.exe"});
  EXPECT_EQ(PathComponents("bin\\tools/app.exe"), (TParts{"bin", "tools", "app.exe"}));
  // Empty components are kept: a doubled separator gives one between its halves and a trailing one
  // gives one at the end, so "a//b/" has four parts.
  EXPECT_EQ(PathComponents("a//b/"), (TParts{"a", "", "b", ""}));
  EXPECT_EQ(PathComponents("/x"), (TParts{"", "x"}));
  // An empty path is one empty component, not none.
  EXPECT_EQ(PathComponents(""), TParts{""});
}

TEST(HasPathSeparatorTest, BothSeparatorsCount) {
  EXPECT_TRUE(HasPathSeparator("a/b"));
  EXPECT_TRUE(HasPathSeparator("a\\b"));
  // Multi-byte UTF-8 text with no separator is not taken for having one.
  EXPECT_FALSE(HasPathSeparator("我的程序"));
}

TEST(LeadsNowhereTest, OnlyEmptyAndDotLevels) {
  // Blanks, tabs, single dots and separators in any mix lead nowhere. Two dots, a name, or a dot
  // joined to a name lead somewhere.
  for (const char* folder : {"", " ", ".", " . ", "./", ".\\.", "/", "\t.\t"}) EXPECT_TRUE(LeadsNowhere(folder)) << folder;
  for (const char* folder : {"..", "...", "a", "./a", ". a", ".a"}) EXPECT_FALSE(LeadsNowhere(folder)) << folder;
}

}  // namespace
}  // namespace zar
