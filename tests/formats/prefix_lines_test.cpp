#include "formats/prefix_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zar {
namespace {

struct TPrefixCase {
  const char* Name;
  std::vector<std::string> Lines;
};

std::vector<std::string> Paths(int count, size_t depth) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i)
    lines.push_back("/install/" + std::string(depth, 'a') + "/k" + std::to_string(i % 3) + "/f" + std::to_string(i));
  return lines;
}

const TPrefixCase kCases[] = {
    {"none", {}},
    {"one_empty_line", {""}},
    {"repeated_and_emptied", {"abc", "abc", "", "", "abc", "ab", "abcd", "b"}},
    {"each_a_prefix_of_the_one_before", {"abcdef", "abcde", "abcd", "abc", "ab", "a", ""}},
    {"bytes_of_every_kind", {std::string("\0\x80\xff", 3), std::string("\0\x80\xfe", 3), "\n\r\t"}},
    // Lengths beyond one and two bytes of length, shared or not.
    {"long_lines", {std::string(200, 'x'), std::string(20000, 'x'), std::string(20000, 'x') + "y", std::string(130, 'z')}},
    // Across many points where a line is kept whole.
    {"paths_below_deep_folders", Paths(100, 3000)},
    // Kept in many pieces, with a line larger than a piece among them.
    {"across_many_pieces", [] {
       std::vector<std::string> lines = Paths(2000, 3000);
       lines.insert(lines.begin() + 1000, std::string(100000, 'q'));
       return lines;
     }()},
};

class PrefixLinesTest : public ::testing::TestWithParam<TPrefixCase> {};

// Every line reads back byte for byte, one by one, in order, and after clearing and refilling.
TEST_P(PrefixLinesTest, ReadsBackEveryLine) {
  const std::vector<std::string>& expected = GetParam().Lines;
  TPrefixLines lines;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& line : expected) lines.Add(line);
    ASSERT_EQ(lines.Size(), expected.size());
    EXPECT_EQ(lines.Empty(), expected.empty());
    for (size_t i = expected.size(); i-- > 0;) EXPECT_EQ(lines[i], expected[i]) << i;
    std::vector<std::string> visited;
    lines.ForEach([&visited](std::string_view line) { visited.emplace_back(line); });
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(lines.ToVector(), expected);
    lines.Clear();
    EXPECT_EQ(lines.Size(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, PrefixLinesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Paths below the same folders cost what they add, not their full length.
TEST(PrefixLinesCostTest, PathsBelowTheSameFoldersCostWhatTheyAdd) {
  TPrefixLines lines;
  size_t full = 0;
  for (const std::string& path : Paths(1000, 3000)) {
    lines.Add(path);
    full += path.size();
  }
  size_t decoded = 0;
  lines.ForEach([&decoded](std::string_view line) { decoded += line.size(); });
  EXPECT_EQ(decoded, full);
  EXPECT_LT(lines.KeptBytes(), full / 10);
}

}  // namespace
}  // namespace zar
