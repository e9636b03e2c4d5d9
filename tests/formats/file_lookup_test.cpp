#include "formats/file_lookup.h"

#include <gtest/gtest.h>

namespace zar {
namespace {

constexpr int32_t kNameCol = 4;

TStringGrid TableWithNames(std::initializer_list<const char*> names) {
  TStringGrid grid(6, static_cast<int32_t>(names.size()), 1, 1);
  int32_t row = 0;
  for (const char* name : names) grid.SetCell(kNameCol, row++, name);
  return grid;
}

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

TEST(FindRowIgnoringCaseTest, FirstMatchFromRowZero) {
  const TStringGrid grid = TableWithNames({"header.exe", "app.exe", "tool.exe", "APP.EXE"});
  EXPECT_EQ(FindRowIgnoringCase(grid, kNameCol, "App.EXE"), 1);
  EXPECT_EQ(FindRowIgnoringCase(grid, kNameCol, "TOOL.exe"), 2);
  EXPECT_EQ(FindRowIgnoringCase(grid, kNameCol, "header.exe"), 0) << "row 0 is searched like any other";
  EXPECT_EQ(FindRowIgnoringCase(grid, kNameCol, "missing.exe"), -1);
}

TEST(FindRowIgnoringCaseTest, EmptyNameMatchesAnEmptyCell) {
  // A row whose column 2 was empty keeps column 4 empty, so "" finds it: callers look up
  // only names they have, and the first row decides.
  const TStringGrid grid = TableWithNames({"", "", "x"});
  EXPECT_EQ(FindRowIgnoringCase(grid, kNameCol, ""), 0);
}

TEST(FindRowIgnoringCaseTest, GridWithoutTheColumnFindsNothing) {
  TStringGrid grid(4, 3, 1, 1);
  EXPECT_EQ(FindRowIgnoringCase(grid, kNameCol, "app.exe"), -1);
}

}  // namespace
}  // namespace zar
