/*
 * Checks TCompactLines against ParseTextLines: the same lines and the same byte-order-mark flag
 * for each sample text. It also checks that Add appends after the lines already held, that Clear
 * empties the container, and that 4 Mi empty lines stay within a 24 MiB allocation budget through
 * parsing and CompactTextForControl.
 */
#include "formats/compact_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "allocation_budget.h"
#include "formats/shown_text.h"
#include "formats/text_lines.h"

namespace zar {
namespace {

struct TSplitCase {
  const char* Name;
  std::string Bytes;
};

class CompactLinesSplitTest : public ::testing::TestWithParam<TSplitCase> {};

// The compact lines of a text are the lines ParseTextLines finds, byte for byte.
TEST_P(CompactLinesSplitTest, HoldsTheLinesParseTextLinesFinds) {
  const TTextLines expected = ParseTextLines(GetParam().Bytes);
  // bom starts as the opposite of the expected flag, so the check below shows that Parse sets it
  // and did not just leave it alone.
  bool bom = !expected.Bom;
  const TCompactLines lines = TCompactLines::Parse(GetParam().Bytes, bom);
  EXPECT_EQ(bom, expected.Bom);
  EXPECT_EQ(lines.ToVector(), expected.Lines);
  ASSERT_EQ(lines.Size(), expected.Lines.size());
  for (size_t i = 0; i < lines.Size(); ++i) EXPECT_EQ(lines[i], expected.Lines[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CompactLinesSplitTest,
    ::testing::Values(TSplitCase{"empty", ""}, TSplitCase{"one_line_without_end", "abc"},
                      TSplitCase{"crlf_lf_cr", "a\r\nb\nc\rd\r\n"}, TSplitCase{"empty_lines", "\n\n\r\n\r"},
                      TSplitCase{"bom_only", "\xEF\xBB\xBF"}, TSplitCase{"bom_and_lines", "\xEF\xBB\xBF安装目录=App\r\n\r\nx"},
                      TSplitCase{"bytes_kept", std::string("a\0b\xFF\r\n", 6)}),
    [](const ::testing::TestParamInfo<TSplitCase>& info) { return std::string(info.param.Name); });

TEST(CompactLinesTest, AddsLinesAfterThoseItHolds) {
  TCompactLines lines(std::vector<std::string>{"一", ""});
  lines.Add("三");
  lines.Add(std::vector<std::string>{"", "五"});
  EXPECT_EQ(lines.ToVector(), (std::vector<std::string>{"一", "", "三", "", "五"}));
  // Lines rebuilt from ToVector compare equal to the original.
  EXPECT_EQ(lines, TCompactLines(lines.ToVector()));
  lines.Clear();
  EXPECT_TRUE(lines.Empty());
}

// 4 MiB of line breaks, the most a package's notes may hold: a few bytes a line, where a
// string a line took some 32 and more.
TEST(CompactLinesTest, MillionsOfEmptyLinesStayCompact) {
  // 4 << 20 = 4194304 newline bytes, each ending one empty line, so Size must equal the byte
  // count.
  const std::string text(size_t{4} << 20, '\n');
  testing::TAllocationBudget budget(int64_t{24} << 20);
  bool bom = false;
  const TCompactLines lines = TCompactLines::Parse(text, bom);
  EXPECT_EQ(lines.Size(), text.size());
  EXPECT_EQ(lines[lines.Size() - 1], "");
  const TShownText shown = CompactTextForControl(lines, "\n");
  EXPECT_FALSE(shown.Exact);
  // 24 MiB over 4194304 lines is 6 bytes a line at the peak.
  EXPECT_LE(budget.Peak(), int64_t{24} << 20);
}

}  // namespace
}  // namespace zar
