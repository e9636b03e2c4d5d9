/*
 * Reads and writes a grid's text form. Loading splits the bytes at CR, LF or CRLF up to the first
 * Ctrl-Z and takes the counts from the header. It then applies each width, height or cell line
 * whose indices fall inside the grid. Saving streams the same form through a sink in pieces and
 * escapes line breaks inside cells, so that each cell stays on one line.
 */
#include "formats/grid_text.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "formats/utf8.h"

namespace zar {

namespace {

constexpr char kCtrlZ = 26;
constexpr size_t kMaxNumberText = 255;

// Splits the text of a grid file into lines: CR, LF or CRLF end a line, Ctrl-Z ends the
// file, and a terminator at the very end opens no further line.
class TLineReader {
 public:
  // Everything from the first Ctrl-Z on is dropped; with none, find gives npos and substr keeps
  // the whole text.
  explicit TLineReader(std::string_view bytes) : text_(bytes.substr(0, bytes.find(kCtrlZ))) {}
  bool AtEnd() const { return at_ >= text_.size(); }
  std::string Next() {
    const size_t end = std::min(text_.find_first_of("\r\n", at_), text_.size());
    std::string line = SanitizeUtf8(text_.substr(at_, end - at_));
    at_ = end;
    // CR LF is taken as one terminator, and a lone CR or LF as one; since AtEnd is true right
    // after a final terminator, "a\r\n" yields one line, not two.
    if (at_ < text_.size()) at_ += (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ? 2 : 1;
    return line;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

int DigitValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  // 99 exceeds every base, so any non-digit makes IntOrZero return 0.
  return 99;
}

// "cw c,w" and "rw r,h": the third character is skipped whatever it is, the index runs
// from the fourth up to the comma, the size is at most 255 characters after it.
void ApplySizeLine(const std::string& line, int32_t count, const std::function<void(int32_t, int32_t)>& set) {
  const size_t k = CharIndex(',', line);
  const std::string_view view(line);
  // For "cw 12,80", k is 7 (the comma's 1-based position), so indexText is substr(3, 3) = "12,"
  // and that index reads as 0; for "cw 12 ,80" it is "12 ". With no comma, k is 0 and sizeText is
  // the whole line.
  const std::string_view indexText = k >= 5 ? view.substr(3, k - 4) : std::string_view();
  const std::string_view sizeText = view.substr(std::min(k, view.size()), kMaxNumberText);
  const int32_t index = IntOrZero(indexText);
  if (index < 0 || index >= count) return;
  set(index, IntOrZero(sizeText));
}

}  // namespace

std::string CutToken(std::string& text, std::string_view separator) {
  const size_t at = text.find(separator);
  // An empty separator would be found at 0 and cut nothing, so it counts as absent and text stays
  // unchanged.
  if (at == std::string::npos || separator.empty()) return {};
  std::string token = text.substr(0, at);
  text.erase(0, at + separator.size());
  return token;
}

size_t CharIndex(char ch, std::string_view text) {
  const size_t at = text.find(ch);
  return at == std::string_view::npos ? 0 : at + 1;
}

int32_t IntOrZero(std::string_view text) {
  if (text.size() > kMaxNumberText) return 0;
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int base = 10;
  const std::string_view rest = text.substr(at);
  if (rest.starts_with("0x") || rest.starts_with("0X")) {
    base = 16;
    at += 2;
  } else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
    base = 16;
    ++at;
  } else if (!rest.empty() && rest[0] == '%') {
    base = 2;
    ++at;
  } else if (!rest.empty() && rest[0] == '&') {
    base = 8;
    ++at;
  }
  // A sign or prefix with no digits after it, such as "$" or "-", gives 0.
  if (at >= text.size()) return 0;
  // Decimal is held to the signed 32-bit range, with one more allowed for negatives; other bases
  // accept any 32-bit pattern, so "$FFFFFFFF" gives -1.
  const uint64_t limit = base == 10 ? (negative ? 2147483648ULL : 2147483647ULL) : 0xFFFFFFFFULL;
  uint64_t value = 0;
  for (; at < text.size(); ++at) {
    const int digit = DigitValue(text[at]);
    if (digit >= base) return 0;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (value > limit) return 0;
  }
  // Negation is done in unsigned arithmetic and the low 32 bits are reinterpreted, so
  // "-2147483648" yields the minimum int32_t without signed overflow.
  const auto pattern = static_cast<uint32_t>(negative ? (0 - value) : value);
  return static_cast<int32_t>(pattern);
}

// A lone line feed is escaped too: written raw it would end the line in the file and
// come back as a cell line of its own, overwriting cell (0, 0).
std::string EscapeLineBreaks(std::string_view text) {
  std::string out(text);
  if (text.find_first_of("\r\n") == std::string_view::npos) return out;
  for (char& ch : out) {
    if (ch == '\r') ch = '\t';
    else if (ch == '\n') ch = '\b';
  }
  return out;
}

std::string UnescapeLineBreaks(std::string_view text) {
  std::string out(text);
  // Only text holding a character 8 is unescaped; otherwise its tabs stay tabs.
  if (out.find('\b') != std::string::npos) {
    for (char& ch : out) {
      if (ch == '\t') ch = '\r';
      else if (ch == '\b') ch = '\n';
    }
  }
  const size_t cr = out.find('\r');
  // Everything from the first CR on is cut: "a\r\nb" is saved as "a\t\bb" and loads back as "a".
  if (cr != std::string::npos) out.resize(cr);
  return out;
}

void LoadGridFromBytes(TStringGrid& grid, std::string_view bytes, const std::string& fileName) {
  TLineReader reader(bytes);
  if (reader.AtEnd()) return;
  std::string header = reader.Next();
  if (header.empty()) return;

  const int32_t cols = IntOrZero(CutToken(header, ","));
  const int32_t rows = IntOrZero(CutToken(header, ","));
  // The product is taken in 64 bits, so 1000000 by 1000000 cannot overflow before the comparison.
  if (cols > kMaxGridCount || rows > kMaxGridCount ||
      (cols > 0 && rows > 0 && static_cast<int64_t>(cols) * rows > kMaxGridCells)) {
    throw EGridError("Grid of " + std::to_string(cols) + " columns and " + std::to_string(rows) +
                     " rows is too large in \"" + fileName + "\"");
  }
  grid.SetColCount(cols);
  grid.SetRowCount(rows);
  // When either count is 0, loading stops after the resize, and neither fixed counts nor cells are
  // read.
  if (grid.ColCount() == 0 || grid.RowCount() == 0) return;
  // Fixed counts are set only after the sizes they must fit; the last header field is whatever
  // CutToken left in header.
  grid.SetFixedCols(IntOrZero(CutToken(header, ",")));
  grid.SetFixedRows(IntOrZero(header));
  // Cleared before the cell lines, so that cells absent from the file do not keep their old text.
  grid.ClearCells();

  const auto setWidth = [&grid](int32_t c, int32_t w) { grid.SetColWidth(c, w); };
  const auto setHeight = [&grid](int32_t r, int32_t h) { grid.SetRowHeight(r, h); };
  while (!reader.AtEnd()) {
    std::string line = reader.Next();
    if (line.starts_with("cw")) {
      ApplySizeLine(line, grid.ColCount(), setWidth);
    } else if (line.starts_with("rw")) {
      ApplySizeLine(line, grid.RowCount(), setHeight);
    } else {
      const int32_t c = IntOrZero(CutToken(line, ","));
      const int32_t r = IntOrZero(CutToken(line, ","));
      // A line with fewer than two commas gives empty tokens and so index 0, and the whole line
      // lands in cell (0, 0); that is why cell line breaks are escaped on saving.
      if (c >= 0 && c < grid.ColCount() && r >= 0 && r < grid.RowCount()) grid.SetCell(c, r, UnescapeLineBreaks(line));
    }
  }
}

void LoadGridFromFile(TStringGrid& grid, const std::string& fileName) {
  LoadGridFromBytes(grid, ReadFileBytes(fileName), fileName);
}

void WriteGridText(const TStringGrid& grid, const std::function<void(std::string_view)>& sink) {
  constexpr size_t kPiece = 64 << 10;
  std::string out;
  out.reserve(kPiece + 256);
  // Once the buffer reaches 64 KiB it is handed on and reused, so it holds about kPiece plus the
  // last line appended.
  const auto handOn = [&] {
    if (out.size() < kPiece) return;
    sink(out);
    out.clear();
  };
  const auto line = [&](const std::string& text) {
    out.append(SanitizeUtf8(text)).append("\r\n");
    handOn();
  };
  line(std::to_string(grid.ColCount()) + "," + std::to_string(grid.RowCount()) + "," +
       std::to_string(grid.FixedCols()) + "," + std::to_string(grid.FixedRows()));
  for (int32_t c = 0; c < grid.ColCount(); ++c) line("cw " + std::to_string(c) + "," + std::to_string(grid.ColWidth(c)));
  for (int32_t r = 0; r < grid.RowCount(); ++r) line("rw " + std::to_string(r) + "," + std::to_string(grid.RowHeight(r)));
  // A table of many thousand rows: each cell goes straight into the text, copied again only
  // when it holds a line break or bytes that are not UTF-8.
  grid.ForEachCell([&](int32_t c, int32_t r, std::string_view text) {
    out.append(std::to_string(c)).append(1, ',').append(std::to_string(r)).append(1, ',');
    if (text.find_first_of("\r\n") == std::string_view::npos && IsValidUtf8(text))
      out.append(text);
    else
      out.append(SanitizeUtf8(EscapeLineBreaks(text)));
    out.append("\r\n");
    handOn();
  });
  // The remainder below kPiece goes out last; when the final line just triggered a hand-on, out is
  // empty and no further call is made.
  if (!out.empty()) sink(out);
}

std::string GridToBytes(const TStringGrid& grid) {
  std::string out;
  WriteGridText(grid, [&out](std::string_view piece) { out.append(piece); });
  return out;
}

void SaveGridToFile(const TStringGrid& grid, const std::string& fileName) {
  // Going through WriteFileAtomic leaves the old file whole if writing fails.
  WriteFileAtomic(fileName, GridToBytes(grid));
}

}  // namespace zar
