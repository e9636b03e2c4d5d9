/*
 * Tests the grid text format: a header line of column, row, fixed column and fixed row counts,
 * then "cw c,w" width lines, "rw r,h" height lines and "col,row,text" cell lines. The helpers
 * IntOrZero, CutToken, CharIndex and the line-break escaping are tested alone. LoadGridFromBytes
 * is then run over many files against a grid whose widths, heights and two cells are all known, so
 * each probe shows what the load changed. Further tests check refused headers, load cost tied to
 * what the file fills rather than to its claimed size, the exact saved text, round trips and the
 * chunked writer.
 */
#include "formats/grid_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "allocation_budget.h"
#include "platform/errors.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace zar {
namespace {

// A grid whose every property is recognisable, so a test sees what loading touched.
TStringGrid MarkedGrid() {
  // Widths become 10 to 13 and heights 20 to 22, so any value that comes out differently was set
  // by the load.
  TStringGrid grid(4, 3, 1, 1);
  for (int32_t c = 0; c < 4; ++c) grid.SetColWidth(c, 10 + c);
  for (int32_t r = 0; r < 3; ++r) grid.SetRowHeight(r, 20 + r);
  grid.SetCell(0, 0, "old");
  grid.SetCell(3, 2, "old");
  return grid;
}

// For example "4,3,1,1" for the marked grid.
std::string Shape(const TStringGrid& g) {
  return std::to_string(g.ColCount()) + "," + std::to_string(g.RowCount()) + "," + std::to_string(g.FixedCols()) +
         "," + std::to_string(g.FixedRows());
}

struct TIntCase {
  const char* text;
  int32_t value;
};

class IntOrZeroTest : public ::testing::TestWithParam<TIntCase> {};

TEST_P(IntOrZeroTest, ReadsOrGivesZero) { EXPECT_EQ(IntOrZero(GetParam().text), GetParam().value) << GetParam().text; }

// A sign and leading blanks are read, trailing blanks give 0; $, x, X and 0x mean hex, % binary, &
// octal, so "&17" = 15 and a digit outside its base gives 0. Decimal beyond int32 gives 0, while
// "$FFFFFFFF" comes out as -1 and "$100000000" as 0.
const TIntCase kIntCases[] = {
    {"42", 42},          {"-42", -42},        {"+7", 7},
    {" \t 4", 4},        {"4 ", 0},           {"", 0},
    {"-", 0},            {"$", 0},            {"0x", 0},
    {"$1F", 31},         {"x1f", 31},         {"X10", 16},
    {"0x10", 16},        {"0X0a", 10},        {"%101", 5},
    {"&17", 15},         {"%2", 0},           {"&8", 0},
    {"2147483647", 2147483647},               {"2147483648", 0},
    {"-2147483648", INT32_MIN},               {"-2147483649", 0},
    {"$FFFFFFFF", -1},   {"$100000000", 0},   {"0", 0},
    {"007", 7},          {"1e3", 0},          {"١٢", 0},
};
INSTANTIATE_TEST_SUITE_P(Texts, IntOrZeroTest, ::testing::ValuesIn(kIntCases));

TEST(IntOrZeroTest, TextsLongerThan255CharactersGiveZero) {
  // 254 blanks plus "7" is 255 characters and reads as 7; a 256th character gives 0.
  EXPECT_EQ(IntOrZero(std::string(254, ' ') + "7"), 7);
  EXPECT_EQ(IntOrZero(std::string(255, ' ') + "7"), 0);
}

TEST(GridTextHelpersTest, CutTokenAndCharIndex) {
  std::string t = "4,3,1";
  // The text before the first separator is returned, and it and the separator are cut from t;
  // without a separator the result is empty and t is unchanged.
  EXPECT_EQ(CutToken(t, ","), "4");
  EXPECT_EQ(t, "3,1");
  std::string none = "abc";
  EXPECT_EQ(CutToken(none, ","), "");
  EXPECT_EQ(none, "abc");
  // The index counts from 1: the comma in "cw 2,80" is the fifth character, and 0 means not found.
  EXPECT_EQ(CharIndex(',', "cw 2,80"), 5u);
  EXPECT_EQ(CharIndex(',', "cw 2"), 0u);
}

struct TEscapeCase {
  const char* label;
  std::string cell;
  std::string written;
  std::string readBack;
};

class LineBreakTest : public ::testing::TestWithParam<TEscapeCase> {};

TEST_P(LineBreakTest, EscapesAndReadsBack) {
  EXPECT_EQ(EscapeLineBreaks(GetParam().cell), GetParam().written);
  EXPECT_EQ(UnescapeLineBreaks(GetParam().written), GetParam().readBack);
}

// CR LF is written as tab and backspace, a lone CR as tab, a lone LF as backspace. Reading back
// cuts a cell at tab-backspace, so only the LF case returns the original.
const TEscapeCase kEscapeCases[] = {
    {"crlf", "a\r\nb", "a\t\bb", "a"},
    {"cr", "a\rb", "a\tb", "a\tb"},
    {"tab_then_crlf", "a\tb\r\nc", "a\tb\t\bc", "a"},
    {"tab_only", "a\tb", "a\tb", "a\tb"},
    // A lone line feed is escaped too, so the cell survives the round trip.
    {"lf_only", "a\nb", "a\bb", "a\nb"},
    {"plain", "文件", "文件", "文件"},
};
INSTANTIATE_TEST_SUITE_P(Cells, LineBreakTest, ::testing::ValuesIn(kEscapeCases),
                         [](const auto& info) { return std::string(info.param.label); });

// What one file does to the marked grid: its shape, then probes "w<c>=", "h<r>=", "c<c>,<r>=".
struct TLoadCase {
  const char* label;
  std::string file;
  const char* shape;
  std::vector<std::pair<std::string, std::string>> probes;
};

// "w2" reads column 2's width, "h1" row 1's height, and "c3,2" the cell at column 3, row 2.
std::string Probe(const TStringGrid& g, const std::string& what) {
  if (what[0] == 'w') return std::to_string(g.ColWidth(std::stoi(what.substr(1))));
  if (what[0] == 'h') return std::to_string(g.RowHeight(std::stoi(what.substr(1))));
  const size_t comma = what.find(',');
  return g.Cell(std::stoi(what.substr(1, comma - 1)), std::stoi(what.substr(comma + 1)));
}

class LoadGridTest : public ::testing::TestWithParam<TLoadCase> {};

TEST_P(LoadGridTest, AppliesTheFile) {
  TStringGrid grid = MarkedGrid();
  // A cell line gives column and row before the first two commas, a missing or non-numeric one
  // counting as 0, and the rest as text: "3,abc" fills (3,0) and a line with no comma fills (0,0).
  LoadGridFromBytes(grid, GetParam().file, "t.tcb");
  EXPECT_EQ(Shape(grid), GetParam().shape);
  // A width line skips its third character and takes the column up to the comma, so "cw2,80" sets
  // column 0; out-of-range columns are ignored and a non-numeric width becomes 0.
  for (const auto& [what, expected] : GetParam().probes) EXPECT_EQ(Probe(grid, what), expected) << what;
}

// Header outcomes: the last field takes the rest of the line, so "4,3,1,1,9" gives 0 fixed rows
// and "4,3,1" gives 0 fixed columns; "4 " or a BOM before the first digit gives 0 columns, and
// with 0 columns the fixed column count comes out 0.
const TLoadCase kLoadCases[] = {
    {"empty_file", "", "4,3,1,1", {{"c0,0", "old"}, {"w3", "13"}}},
    {"empty_first_line", "\r\n0,0,new\r\n", "4,3,1,1", {{"c0,0", "old"}}},
    {"bom_has_no_integer", "\xEF\xBB\xBF" "4,3,1,1\r\n0,0,x\r\n", "0,3,0,1", {}},
    {"header_only", "5,4,2,1\r\n", "5,4,2,1", {{"c0,0", ""}, {"c3,2", ""}, {"w3", "13"}, {"w4", "64"}, {"h3", "20"}}},
    {"no_columns", "0,5,1,1\r\n0,0,x\r\n", "0,5,0,1", {}},
    {"no_rows", "4,3\r\n0,0,x", "4,0,1,0", {}},
    {"three_fields", "4,3,1", "4,3,0,1", {}},
    {"five_fields", "4,3,1,1,9", "4,3,1,0", {}},
    {"leading_blank", " 4,3,1,1", "4,3,1,1", {}},
    {"trailing_blank", "4 ,3,1,1", "0,3,0,1", {}},
    {"width", "4,3,1,1\ncw 2,80", "4,3,1,1", {{"w2", "80"}, {"w0", "10"}}},
    {"width_without_blank", "4,3,1,1\ncw2,80", "4,3,1,1", {{"w0", "80"}, {"w2", "12"}}},
    {"width_without_comma", "4,3,1,1\ncw 2", "4,3,1,1", {{"w0", "0"}, {"w2", "12"}}},
    {"width_not_a_number", "4,3,1,1\ncw 2,abc", "4,3,1,1", {{"w2", "0"}}},
    {"width_outside", "4,3,1,1\ncw -1,80\ncw 9,80", "4,3,1,1", {{"w0", "10"}, {"w3", "13"}}},
    {"third_character_skipped", "4,3,1,1\ncwx1,77", "4,3,1,1", {{"w1", "77"}}},
    {"upper_case_is_a_cell", "4,3,1,1\nCW 2,80", "4,3,1,1", {{"c0,0", "80"}}},
    {"height", "4,3,1,1\r\nrw 1,33\r\n", "4,3,1,1", {{"h1", "33"}, {"h0", "20"}}},
    {"cell_with_commas", "4,3,1,1\r\n3,2,a,b,c\r\n", "4,3,1,1", {{"c3,2", "a,b,c"}}},
    {"cell_emptied", "4,3,1,1\r\n3,2,x\r\n3,2,\r\n", "4,3,1,1", {{"c3,2", ""}}},
    {"row_without_text", "4,3,1,1\r\n3,abc\r\n", "4,3,1,1", {{"c3,0", "abc"}}},
    {"column_not_a_number", "4,3,1,1\r\nx,2,t\r\n", "4,3,1,1", {{"c0,2", "t"}}},
    {"no_comma", "4,3,1,1\r\nwhole line\r\n", "4,3,1,1", {{"c0,0", "whole line"}}},
    {"empty_line_empties_0_0", "4,3,1,1\r\n0,0,x\r\n\r\n", "4,3,1,1", {{"c0,0", ""}}},
    {"cell_outside", "4,3,1,1\r\n-1,0,t\r\n10,0,t\r\n", "4,3,1,1", {{"c0,0", ""}}},
    {"later_line_wins", "4,3,1,1\r\n1,1,a\r\n1,1,b\r\n", "4,3,1,1", {{"c1,1", "b"}}},
    {"cells_cleared_first", "4,3,1,1\r\n", "4,3,1,1", {{"c3,2", ""}}},
    {"cr_and_lf_alone_end_lines", "4,3,1,1\r1,1,a\n2,1,b\r\n3,1,c", "4,3,1,1", {{"c1,1", "a"}, {"c2,1", "b"}, {"c3,1", "c"}}},
    {"ctrl_z_ends_the_file", "4,3,1,1\r\n1,1,a\r\n\x1a" "2,2,b\r\n", "4,3,1,1", {{"c1,1", "a"}, {"c2,2", ""}}},
    {"invalid_utf8_replaced", "4,3,1,1\r\n1,1,a\xff\xe4\xb8z\r\n", "4,3,1,1", {{"c1,1", "a\xEF\xBF\xBD\xEF\xBF\xBDz"}}},
    {"escaped_cell", "4,3,1,1\r\n1,1,a\t\bb\r\n", "4,3,1,1", {{"c1,1", "a"}}},
};
INSTANTIATE_TEST_SUITE_P(Files, LoadGridTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(LoadGridTest, FixedCountBeyondTheGridStopsLoadingKeepingTheCounts) {
  TStringGrid grid = MarkedGrid();
  // Seven fixed columns in a grid of six is refused after the counts are applied and before any
  // cell line.
  EXPECT_THROW(LoadGridFromBytes(grid, "6,2,7,1\r\n0,0,x\r\n"), EGridError);
  EXPECT_EQ(grid.ColCount(), 6);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cell(0, 0), "old") << "nothing after the refused count is applied";
}

TEST(LoadGridTest, AbsurdSizesAreRefusedAndTheGridStaysAsItWas) {
  // Refused: more than 1000000 columns or rows, and 5000 × 5000 = 25000000 cells, more than 4096 ×
  // 4096 = 16777216. The message must name the file.
  for (const char* header : {"1000001,1,0,0", "1,1000001,0,0", "5000,5000,0,0", "$7FFFFFFF,$7FFFFFFF"}) {
    TStringGrid grid = MarkedGrid();
    try {
      LoadGridFromBytes(grid, header, "big.tcb");
      ADD_FAILURE() << header;
    } catch (const EGridError& e) {
      EXPECT_NE(std::string(e.what()).find("big.tcb"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Shape(grid), "4,3,1,1") << header;
    EXPECT_EQ(grid.Cell(0, 0), "old");
  }
  TStringGrid grid = MarkedGrid();
  // 4096 × 4096 = 16777216 cells is accepted.
  EXPECT_NO_THROW(LoadGridFromBytes(grid, "4096,4096,0,0"));  // exactly at the cell limit
  EXPECT_EQ(grid.ColCount(), 4096);
}

// Headers that claim millions of cells for a file of a few lines.
struct THugeHeaderCase {
  const char* label;
  std::string file;
  const char* shape;
};

// What the writer writes for a grid of rows rows: a height line for every one of them.
std::string HeightLines(int32_t rows, int32_t height) {
  std::string lines;
  // For 100000 rows this is 100000 lines.
  for (int32_t r = 0; r < rows; ++r) lines += "rw " + std::to_string(r) + "," + std::to_string(height) + "\r\n";
  return lines;
}

class HugeHeaderTest : public ::testing::TestWithParam<THugeHeaderCase> {};

TEST_P(HugeHeaderTest, CostsWhatTheFileFills) {
  TStringGrid grid = MarkedGrid();
  {
    // At 64 << 10 = 65536 bytes, a million rows cannot cost even one byte each, so only what the
    // file fills may allocate.
    testing::TAllocationBudget budget(64 << 10);
    LoadGridFromBytes(grid, GetParam().file, "big.tcb");
  }
  EXPECT_EQ(Shape(grid), GetParam().shape);
  EXPECT_EQ(grid.Cell(1, 1), "x");
  EXPECT_EQ(grid.Cell(0, 0), "") << "the old cells were cleared";
}

// Height 20 is also the default a new row gets in header_only, so the last case sets every row to
// the value it already has.
const THugeHeaderCase kHugeHeaderCases[] = {
    {"square_at_the_cell_limit", "4096,4096,1,1\r\n1,1,x\r\ncw 4095,3\r\nrw 4095,3\r\n", "4096,4096,1,1"},
    {"a_million_rows", "16,1000000,1,1\r\n1,1,x\r\nrw 999999,5\r\n", "16,1000000,1,1"},
    {"a_million_columns", "1000000,16,1,1\r\n1,1,x\r\ncw 999999,5\r\n", "1000000,16,1,1"},
    {"default_height_for_every_row", "2,100000,0,0\r\n1,1,x\r\n" + HeightLines(100000, 20), "2,100000,0,0"},
};
INSTANTIATE_TEST_SUITE_P(Headers, HugeHeaderTest, ::testing::ValuesIn(kHugeHeaderCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SaveGridTest, WritesExactlySixLinesForTheSmallGrid) {
  TStringGrid grid(2, 2, 1, 1);
  grid.SetColWidth(0, 64);
  grid.SetColWidth(1, 80);
  grid.SetRowHeight(0, 20);
  grid.SetRowHeight(1, 20);
  grid.SetCell(1, 1, "x");
  testing::TTempDir dir;
  SaveGridToFile(grid, dir / "files.dcb");
  // Header, a width line for every column, a height line for every row, then only the non-empty
  // cells, each line ending CR LF.
  EXPECT_EQ(ReadFileBytes(dir / "files.dcb"), "2,2,1,1\r\ncw 0,64\r\ncw 1,80\r\nrw 0,20\r\nrw 1,20\r\n1,1,x\r\n");

  // The target starts 1 × 1, so loading must grow it to the saved shape.
  TStringGrid back(1, 1, 0, 0);
  LoadGridFromFile(back, dir / "files.dcb");
  EXPECT_EQ(Shape(back), "2,2,1,1");
  EXPECT_EQ(back.ColWidth(1), 80);
  EXPECT_EQ(back.RowHeight(1), 20);
  EXPECT_EQ(back.Cell(1, 1), "x");
  EXPECT_EQ(back.Cell(0, 0), "");
}

// Line breaks inside a cell are kept as tab and backspace, and bytes that are not UTF-8
// are written as U+FFFD: the saved text is always one valid line per cell.
TEST(SaveGridTest, EscapesLineBreaksAndReplacesBytesThatAreNotUtf8) {
  TStringGrid grid(3, 1, 0, 0);
  grid.SetCell(0, 0, "a\r\nb");
  grid.SetCell(1, 0, "x\xFFy");
  grid.SetCell(2, 0, "\n\xC3");
  // 64 and 20 are the width and height new columns and rows get; "\n\xC3" becomes backspace plus
  // one U+FFFD.
  EXPECT_EQ(GridToBytes(grid), "3,1,0,0\r\ncw 0,64\r\ncw 1,64\r\ncw 2,64\r\nrw 0,20\r\n"
                               "0,0,a\t\bb\r\n1,0,x\xEF\xBF\xBDy\r\n2,0,\b\xEF\xBF\xBD\r\n");
}

TEST(SaveGridTest, RoundTripsAFileTable) {
  TStringGrid grid(6, 4, 1, 1);
  const char* rows[][6] = {
      {"", "组", "文件", "目录", "", ""},
      {"1", "公共组", "bin\\app.exe", "bin", "app.exe", "/opt/App/bin/app.exe"},
      {"2", "客户端", "client.exe", "", "client.exe", "/opt/App/client.exe"},
      {"3", "服务端", "a,b.txt", "数据", "a,b.txt", "/opt/App/数据/a,b.txt"},
  };
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 6; ++c) grid.SetCell(c, r, rows[r][c]);
  // A negative width must survive the round trip.
  grid.SetColWidth(5, -3);
  TStringGrid back(1, 1, 0, 0);
  LoadGridFromBytes(back, GridToBytes(grid));
  // Equal saved text shows that every cell, width and height came back, commas and backslashes
  // included.
  EXPECT_EQ(GridToBytes(back), GridToBytes(grid));
  EXPECT_EQ(back.Cell(5, 3), "/opt/App/数据/a,b.txt");
  EXPECT_EQ(back.ColWidth(5), -3);
}

// A large table's text reaches its writer in bounded pieces that together are the text.
TEST(SaveGridTest, LargeGridTextComesInBoundedPieces) {
  // 20001 rows with two long cells each make more than 1 MiB of text.
  TStringGrid grid(6, 20001, 1, 1);
  for (int32_t r = 1; r < grid.RowCount(); ++r) {
    grid.SetCell(2, r, "模块" + std::to_string(r) + ".dll");
    grid.SetCell(5, r, "/opt/App/服务端/line\r\nbreak/" + std::to_string(r));
  }
  std::string joined;
  size_t pieces = 0;
  size_t largest = 0;
  WriteGridText(grid, [&](std::string_view piece) {
    EXPECT_FALSE(piece.empty());
    joined.append(piece);
    largest = std::max(largest, piece.size());
    ++pieces;
  });
  EXPECT_EQ(joined, GridToBytes(grid));
  EXPECT_GT(joined.size(), size_t{1} << 20);
  EXPECT_GT(pieces, 16u);
  // 64 << 10 = 65536 bytes, plus 256 for the line that crosses the limit.
  EXPECT_LE(largest, (size_t{64} << 10) + 256) << "a piece is at most one line past 64 KiB";
  // The small grid's text is one piece.
  pieces = 0;
  WriteGridText(TStringGrid(2, 2, 1, 1), [&](std::string_view) { ++pieces; });
  EXPECT_EQ(pieces, 1u);
}

TEST(GridFileTest, MissingFilesAndFoldersRaiseTheInputOutputError) {
  testing::TTempDir dir;
  TStringGrid grid;
  // A missing file on load and a missing folder on save both raise EInOutError.
  EXPECT_THROW(LoadGridFromFile(grid, dir / "missing.tcb"), EInOutError);
  EXPECT_THROW(SaveGridToFile(grid, dir / "no-such-folder/files.dcb"), EInOutError);
}

}  // namespace
}  // namespace zar
