/*
 * Checks that SameTextIgnoringCase matches UTF-8 names whose Latin, Greek or Cyrillic letters
 * differ only in case. CJK text, non-letters and invalid byte sequences are compared only as
 * written.
 */
#include "formats/file_lookup.h"

#include <gtest/gtest.h>

namespace zar {
namespace {

// a and b are the two names compared; same is the expected answer.
struct TFoldCase {
  const char* label;
  const char* a;
  const char* b;
  bool same;
};

class SameTextTest : public ::testing::TestWithParam<TFoldCase> {};

TEST_P(SameTextTest, FoldsLettersAsWindowsFileNamesDo) {
  EXPECT_EQ(SameTextIgnoringCase(GetParam().a, GetParam().b), GetParam().same);
}

// Final sigma and sigma must both match capital sigma, and the division and multiplication signs
// are no case pair.
const TFoldCase kFoldCases[] = {
    {"ascii", "App.EXE", "app.exe", true},
    {"latin1", "ÄPP.exe", "äpp.exe", true},
    {"latin_ext_a", "ŁÓDŹ.txt", "łódź.txt", true},
    {"y_diaeresis", "ÿ", "Ÿ", true},
    {"greek", "ΑΡΧΕΙΟ.txt", "αρχειο.txt", true},
    {"greek_final_sigma", "ΟΣ", "ος", true},
    {"greek_tonos", "Ά", "ά", true},
    {"cyrillic", "ФАЙЛ.exe", "файл.exe", true},
    {"cyrillic_io", "Ё", "ё", true},
    {"chinese_unchanged", "程序.exe", "程序.exe", true},
    {"different_letters", "app.exe", "apq.exe", false},
    {"division_sign_is_no_letter", "÷", "×", false},
    {"broken_bytes_differ", "a\xE4", "a\xC4", false},
};
INSTANTIATE_TEST_SUITE_P(Names, SameTextTest, ::testing::ValuesIn(kFoldCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zar
