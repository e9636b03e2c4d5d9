/*
 * Tests the text helpers that read settings lines. ValueAfterEquals takes the trimmed text after
 * the first equals sign, narrow or full-width. TextBeforeDash and TextAfterDash split at the first
 * dash, plain or em dash, and trim both parts. HasKey finds a key anywhere in a line, and Trim
 * drops bytes with codes up to 32 from both ends.
 */
#include "formats/settings.h"

#include <gtest/gtest.h>

namespace zar {
namespace {

struct TValueCase {
  const char* label;
  const char* line;
  const char* value;
};

class ValueAfterEqualsTest : public ::testing::TestWithParam<TValueCase> {};

TEST_P(ValueAfterEqualsTest, TakesTheTextAfterTheFirstSign) {
  EXPECT_EQ(ValueAfterEquals(GetParam().line), GetParam().value);
}

// Whichever sign comes first wins, so "x＝1=2" gives "1=2". Later signs stay in the value, and only
// its ends are trimmed, control bytes included.
const TValueCase kValueCases[] = {
    {"trimmed", "安装目录= D:\\App ", "D:\\App"},
    {"no_sign", "安装目录", ""},
    {"wide_sign_counts", "安装目录＝D:\\App", "D:\\App"},
    {"earlier_sign_wins", "a=b 安装目录=c", "b 安装目录=c"},
    {"wide_before_narrow", "x＝1=2", "1=2"},
    {"controls_trimmed", "k=\t\x01value\r\n", "value"},
    {"empty_value", "项目名称=   ", ""},
};
INSTANTIATE_TEST_SUITE_P(Lines, ValueAfterEqualsTest, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct TDashCase {
  const char* label;
  const char* text;
  const char* before;
  const char* after;
};

class DashTest : public ::testing::TestWithParam<TDashCase> {};

TEST_P(DashTest, SplitsAtTheFirstDash) {
  EXPECT_EQ(TextBeforeDash(GetParam().text), GetParam().before);
  EXPECT_EQ(TextAfterDash(GetParam().text), GetParam().after);
}

// An em dash splits like a plain one. With no dash both parts are empty, and a dash at the start
// leaves the first part empty.
const TDashCase kDashCases[] = {
    {"em_dash", "app.exe—程序", "app.exe", "程序"},
    {"no_dash", "abc", "", ""},
    {"trimmed_parts", "a.exe - Name - Folder", "a.exe", "Name - Folder"},
    {"single_dash", "a.exe-Name", "a.exe", "Name"},
    {"leading_dash", "-x", "", "x"},
};
INSTANTIATE_TEST_SUITE_P(Values, DashTest, ::testing::ValuesIn(kDashCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Splitting twice takes the file name and then the shown name off the front. Only the first dash
// of each split counts, so the folder keeps its own dashes.
TEST(SettingsTest, StartMenuValueSplitsIntoFileNameAndFolder) {
  const std::string value = ValueAfterEquals("开始菜单=a.exe - Name - Folder-Sub");
  const std::string rest = TextAfterDash(value);
  EXPECT_EQ(TextBeforeDash(value), "a.exe");
  EXPECT_EQ(TextBeforeDash(rest), "Name");
  EXPECT_EQ(TextAfterDash(rest), "Folder-Sub") << "the folder may hold dashes";
}

TEST(SettingsTest, KeysAreFoundAnywhereButOnlyWithTheNarrowSign) {
  // The key with its narrow sign matches anywhere, even after a "#". A line with the full-width
  // sign does not match a key written with the narrow one.
  EXPECT_TRUE(HasKey("#桌面快捷=app.exe-x", std::string_view("桌面快捷=")));
  EXPECT_FALSE(HasKey("安装目录＝D:\\App", std::string_view("安装目录=")));
}

TEST(SettingsTest, TrimRemovesCodesUpTo32Only) {
  // The length 7 keeps the leading NUL in the string. A UTF-8 ideographic space starts with a byte
  // above 32, so it stays.
  EXPECT_EQ(Trim(std::string("\x00\x1f a b \x20", 7)), "a b");
  EXPECT_EQ(Trim("\xE3\x80\x80x"), "\xE3\x80\x80x") << "an ideographic space is no control character";
  EXPECT_EQ(Trim("   "), "");
}

}  // namespace
}  // namespace zar
