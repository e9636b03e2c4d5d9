/*
 * Lines are stored as one concatenated byte string plus a vector of cumulative end offsets, so
 * line i runs from the end of line i-1 (or 0) to its own end. Parse runs SplitTextLines twice,
 * first to size both buffers and then to append. Add checks the total size against the 32-bit
 * offsets before it appends anything.
 */
#include "formats/compact_lines.h"

#include <limits>
#include <stdexcept>

#include "formats/text_lines.h"

namespace zar {

TCompactLines TCompactLines::Parse(std::string_view bytes, bool& bom) {
  TCompactLines lines;
  // Two passes: the first counts, so that the buffers are allocated once at their size.
  size_t count = 0;
  size_t size = 0;
  SplitTextLines(bytes, [&](std::string_view line) {
    ++count;
    size += line.size();
  });
  lines.ends_.reserve(count);
  lines.bytes_.reserve(size);
  bom = SplitTextLines(bytes, [&](std::string_view line) { lines.Add(line); });
  return lines;
}

std::string_view TCompactLines::operator[](size_t index) const {
  // With lines "ab" and "cde", ends_ is {2, 5}, so index 1 spans bytes 2 to 5; index is not
  // checked and must be below Size().
  const size_t begin = index == 0 ? 0 : ends_[index - 1];
  return std::string_view(bytes_).substr(begin, ends_[index] - begin);
}

void TCompactLines::Add(std::string_view line) {
  // Written as a subtraction so the sum cannot wrap; bytes_.size() stays within the uint32_t range
  // because every earlier Add passed this test.
  if (line.size() > std::numeric_limits<uint32_t>::max() - bytes_.size())
    throw std::length_error("lines beyond 4 GiB");
  bytes_.append(line);
  ends_.push_back(static_cast<uint32_t>(bytes_.size()));
}

void TCompactLines::Add(const std::vector<std::string>& lines) {
  ends_.reserve(ends_.size() + lines.size());
  for (const std::string& line : lines) Add(line);
}

void TCompactLines::Clear() {
  bytes_ = {};
  ends_ = {};
}

std::vector<std::string> TCompactLines::ToVector() const {
  std::vector<std::string> lines;
  lines.reserve(Size());
  for (size_t i = 0; i < Size(); ++i) lines.emplace_back((*this)[i]);
  return lines;
}

}  // namespace zar
