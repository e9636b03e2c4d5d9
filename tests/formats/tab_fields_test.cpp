/*
 * Checks that escaped fields joined by tabs come back from SplitFields exactly, whatever bytes
 * they hold, and that one bad escape anywhere makes SplitFields return nothing for the whole line.
 */
#include "formats/tab_fields.h"

#include <gtest/gtest.h>

namespace zar {
namespace {

TEST(TabFieldsTest, EveryByteSurvivesTheRoundTripThroughOneLine) {
  const std::vector<std::string> fields = {"", "plain", "a\tb", "two\nlines\r\n", "back\\slash\\", "\\t literal",
                                           std::string("nul\0byte", 8), "目录/文件.txt"};
  std::string line;
  // Fields are joined with bare tabs, so each tab or newline inside a field has to leave the line
  // through its escape.
  for (size_t i = 0; i < fields.size(); ++i) line += (i == 0 ? "" : "\t") + EscapeField(fields[i]);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  const auto back = SplitFields(line);
  ASSERT_TRUE(back.has_value());
  // The first field is empty, so the line starts with its tab.
  EXPECT_EQ(*back, fields);
}

TEST(TabFieldsTest, DamagedEscapesMakeTheWholeLineUnreadable) {
  for (const char* damaged : {"ends\\", "a\\x", "ok\tbad\\q", "\\"}) {
    SCOPED_TRACE(damaged);
    EXPECT_FALSE(SplitFields(damaged).has_value());
  }
  EXPECT_EQ(UnescapeField("a\\\\b\\tc"), std::optional<std::string>("a\\b\tc"));
  EXPECT_EQ(SplitFields(""), std::optional<std::vector<std::string>>(std::vector<std::string>{""}));
}

}  // namespace
}  // namespace zar
