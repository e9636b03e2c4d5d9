/*
 * Prepares display text from lines that may be huge. ShownLines cuts each line into pieces of
 * 1,000 code points with ForEachPiece and adds them through a closure that refuses once 20,000
 * pieces or 1 MiB are reached. At that point "…" is appended and Exact becomes false. Exact is
 * also false when any line had to be split. TextForMessageBox works the same way with
 * newline-separated lines, 100-code-point pieces and 20 pieces in all.
 */
#include "formats/shown_text.h"

#include "formats/utf8.h"

namespace zar {

namespace {

constexpr size_t kControlPiece = 1000;
constexpr size_t kControlLines = 20000;
constexpr size_t kControlBytes = size_t{1} << 20;
constexpr size_t kBoxPiece = 100;
constexpr size_t kBoxLines = 20;
constexpr char kMore[] = "…";

// Calls piece(text) for consecutive pieces of line of at most maxCodePoints each (one
// empty piece for an empty line) until it returns false; false when it was stopped.
template <typename TPiece>
bool ForEachPiece(std::string_view line, size_t maxCodePoints, TPiece piece) {
  size_t start = 0;
  // The do-while yields one empty piece for an empty line, so empty lines still count and show.
  do {
    size_t at = start;
    // Steps at by NextCodePoint up to maxCodePoints times, stopping at the end of the line.
    for (size_t n = 0; n < maxCodePoints && at < line.size(); ++n) NextCodePoint(line, at);
    if (!piece(line.substr(start, at - start))) return false;
    start = at;
  } while (start < line.size());
  return true;
}

template <typename TLines>
TShownText ShownLines(const TLines& lines, size_t lineCount, std::string_view separator) {
  TShownText shown;
  size_t count = 0;
  bool split = false;
  const auto add = [&](std::string_view piece) {
    // count counts pieces, not input lines. A 1,500-code-point line adds two pieces (1,000 and
    // 500), and the byte limit is checked before anything is appended.
    if (count == kControlLines || shown.Text.size() + piece.size() > kControlBytes) return false;
    if (count++ > 0) shown.Text += separator;
    shown.Text += piece;
    return true;
  };
  for (size_t i = 0; i < lineCount; ++i) {
    size_t pieces = 0;
    // The comma operator first counts the piece, then returns whether add took it.
    const auto piece = [&](std::string_view part) { return ++pieces, add(part); };
    if (!ForEachPiece(std::string_view(lines[i]), kControlPiece, piece)) {
      // When anything is already shown, "…" goes after a separator, as a line of its own.
      shown.Text.append(count > 0 ? separator : "").append(kMore);
      shown.Exact = false;
      return shown;
    }
    split = split || pieces > 1;
  }
  shown.Exact = !split;
  return shown;
}

}  // namespace

TShownText TextForControl(const std::vector<std::string>& lines, std::string_view separator) {
  return ShownLines(lines, lines.size(), separator);
}

TShownText CompactTextForControl(const TCompactLines& lines, std::string_view separator) {
  return ShownLines(lines, lines.Size(), separator);
}

std::string TextForMessageBox(std::string_view text) {
  std::string shown;
  size_t count = 0;
  size_t start = 0;
  // Using <= makes a trailing '\n' yield a last empty line. "a\n" shows as "a" then "", and empty
  // text shows one empty line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const bool whole = ForEachPiece(text.substr(start, end - start), kBoxPiece, [&](std::string_view piece) {
      if (count == kBoxLines) return false;
      if (count++ > 0) shown += '\n';
      shown += piece;
      return true;
    });
    // Here "…" is attached to the last shown piece, with no newline before it.
    if (!whole) return shown + kMore;
    start = end + 1;
  }
  return shown;
}

}  // namespace zar
