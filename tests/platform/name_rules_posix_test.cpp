#include "platform/name_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace zar {
namespace {

// Here only the length and the levels that lead nowhere are out of reach: device names
// and Windows' reserved characters are ordinary names.
TEST(PosixNameRules, NamesFitUpToTheSystemsLength) {
  for (const char* name : {"a.txt", "CON", "nul.txt", "a:b", "a?b", "a.txt.", "a ", "a\\b", "演示"})
    EXPECT_TRUE(NameFitsSystem(name)) << name;
  for (const char* name : {"", ".", "..", "a/b"}) EXPECT_FALSE(NameFitsSystem(name)) << name;
  EXPECT_FALSE(NameFitsSystem(std::string("a\0b", 3)));
  EXPECT_TRUE(NameFitsSystem(std::string(255, 'n')));
  EXPECT_FALSE(NameFitsSystem(std::string(256, 'n')));
}

TEST(PosixNameRules, PathsFitBelowPathMax) {
  EXPECT_TRUE(PathFitsSystem("/" + std::string(4094, 'a')));
  EXPECT_FALSE(PathFitsSystem("/" + std::string(4095, 'a')));
}

TEST(PosixNameRules, LetterCaseMakesAnotherName) { EXPECT_NE(NameKey("A.txt"), NameKey("a.txt")); }

}  // namespace
}  // namespace zar
