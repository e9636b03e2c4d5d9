/*
 * Checks the Windows name rules: device names stay refused even with an extension or a trailing
 * blank, and so do reserved and control characters, trailing dots and blanks, separators, and the
 * empty and dot levels, while names that only begin like a device fit. Lengths count UTF-16 units,
 * and NameKey folds letter case.
 */
#include "platform/name_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace zar {
namespace {

class WindowsNameTest : public ::testing::TestWithParam<const char*> {};

// Names that Windows opens as a device, rewrites, or refuses.
TEST_P(WindowsNameTest, IsRefused) { EXPECT_FALSE(NameFitsSystem(GetParam())) << GetParam(); }

INSTANTIATE_TEST_SUITE_P(
    Names, WindowsNameTest,
    ::testing::Values("CON", "con", "PRN", "AUX", "NUL", "Nul", "COM1", "com9", "LPT1", "lpt9", "CONIN$", "CONOUT$",
                      "con.txt", "nul.tar.gz", "Nul .txt", "AUX ", "COM1.log", "COM\xC2\xB9", "a<b", "a>b", "a:b",
                      "a\"b", "a|b", "a?b", "a*b", "a\x01", "tab\tname", "a.txt.", "a.txt ", ".", "..", "", "a\\b",
                      "a/b"));

// Only the bare device word, alone or followed by a dot or blank, is refused: COM10, LPT0, CONFIG
// and x.con are other names.
TEST(WindowsNameRules, OrdinaryNamesAndNearDevicesFit) {
  for (const char* name : {"a.txt", "CONFIG", "console.log", "COM10", "LPT0", "COM", "nul_", "x.con", ".hidden",
                           "演示 软件", "a b.txt", "NUL_.txt"})
    EXPECT_TRUE(NameFitsSystem(name)) << name;
}

TEST(WindowsNameRules, LengthsCountUtf16Units) {
  EXPECT_TRUE(NameFitsSystem(std::string(255, 'a')));
  EXPECT_FALSE(NameFitsSystem(std::string(256, 'a')));
  std::string wide;
  for (int i = 0; i < 255; ++i) wide += "\xE6\xBC\x94";  // 演: three bytes, one unit
  EXPECT_TRUE(NameFitsSystem(wide));
  // A path of 3 + 32000 units still fits, while 3 + 32767 units passes the limit.
  EXPECT_TRUE(PathFitsSystem("C:\\" + std::string(32000, 'a')));
  EXPECT_FALSE(PathFitsSystem("C:\\" + std::string(32767, 'a')));
}

TEST(WindowsNameRules, KeysFoldLetterCase) {
  EXPECT_EQ(NameKey("Files.DCB"), NameKey("files.dcb"));
  EXPECT_EQ(NameKey("Ä.txt"), NameKey("ä.TXT"));
  EXPECT_NE(NameKey("a.txt"), NameKey("b.txt"));
}

}  // namespace
}  // namespace zar
