// GB18030 texts read through the system's converter.

#include "platform/legacy_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zar {
namespace {

struct TLegacyCase {
  const char* Label;
  std::string Bytes;
  std::optional<std::string> Utf8;  // nullopt: no GB18030
};

const TLegacyCase kCases[] = {
    {"Ascii", "setup.exe=1\r\n", "setup.exe=1\r\n"},
    {"TwoByteGbk", "\xB0\xB2\xD7\xB0\xC4\xBF\xC2\xBC", "安装目录"},
    // Characters beyond GBK take four bytes: U+00B8 here, U+1F600 after it.
    {"FourByteSequences", "\x81\x30\x86\x30\x94\x39\xFC\x36", "\xC2\xB8\xF0\x9F\x98\x80"},
    // A lead byte without its trail, at the end and before a line break.
    {"CutSequenceAtTheEnd", "ab\xB0", std::nullopt},
    {"LeadByteBeforeALineBreak", "\xB0\n", std::nullopt},
    {"Empty", "", ""},
};

class LegacyTextTest : public ::testing::TestWithParam<TLegacyCase> {};

TEST_P(LegacyTextTest, ReadsAsUtf8) { EXPECT_EQ(Gb18030ToUtf8(GetParam().Bytes), GetParam().Utf8); }

INSTANTIATE_TEST_SUITE_P(Texts, LegacyTextTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Label); });

}  // namespace
}  // namespace zar
