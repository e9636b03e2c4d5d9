/*
 * Tests how text is prepared for display. TextForControl joins lines with the given break and
 * splits a line longer than 1000 characters at whole characters. It cuts a huge result to about 1
 * MiB and 20000 lines, ending with an ellipsis on its own line, and reports in Exact whether
 * anything changed. TextForMessageBox leaves short messages alone and breaks and cuts a long one.
 */
#include "formats/shown_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zar {
namespace {

// Lines are the breaks plus one, so text without a break is one line.
size_t LinesIn(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1; }

TEST(TextForControlTest, OrdinaryLinesAreShownAsTheyAre) {
  const TShownText shown = TextForControl({"第一行", "", std::string(1000, 'a')}, "\r\n");
  EXPECT_EQ(shown.Text, "第一行\r\n\r\n" + std::string(1000, 'a'));
  EXPECT_TRUE(shown.Exact);
  EXPECT_EQ(TextForControl({}, "\n").Text, "");
}

TEST(TextForControlTest, ALongLineIsShownInPiecesOfWholeCharacters) {
  std::string line;
  for (int i = 0; i < 1500; ++i) line += "说";
  const TShownText shown = TextForControl({line}, "\n");
  EXPECT_FALSE(shown.Exact);
  std::string first;
  for (int i = 0; i < 1000; ++i) first += "说";
  // The 1500 characters become 1000 and 500. The cut falls between three-byte characters, so
  // neither piece holds a broken one.
  EXPECT_EQ(shown.Text, first + "\n" + line.substr(first.size()));
}

// A 4 MiB line, and 4 MiB of line breaks: what the control gets stays small.
TEST(TextForControlTest, AHugeTextIsCutWithAMark) {
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{std::string(4 << 20, 'x')}, std::vector<std::string>(4 << 20)}) {
    const TShownText shown = TextForControl(lines, "\n");
    EXPECT_FALSE(shown.Exact);
    EXPECT_LE(shown.Text.size(), (size_t{1} << 20) + 100);
    EXPECT_LE(LinesIn(shown.Text), 20001u);
    EXPECT_TRUE(shown.Text.ends_with("\n…"));
  }
}

TEST(TextForMessageBoxTest, ShortMessagesStayAsTheyAre) {
  EXPECT_EQ(TextForMessageBox("不能创建安装目录/home/u/x"), "不能创建安装目录/home/u/x");
  EXPECT_EQ(TextForMessageBox("a\nb"), "a\nb");
}

TEST(TextForMessageBoxTest, ALongMessageIsBrokenAndCut) {
  const std::string path = "不能创建安装目录" + std::string(140000, 'a');
  const std::string shown = TextForMessageBox(path);
  EXPECT_EQ(LinesIn(shown), 20u);
  // The first line holds 100 characters: the 8 Chinese ones and 92 letters.
  EXPECT_TRUE(shown.starts_with("不能创建安装目录" + std::string(92, 'a') + "\n"));
  EXPECT_TRUE(shown.ends_with("…"));
  EXPECT_LT(shown.size(), 2100u);
}

}  // namespace
}  // namespace zar
