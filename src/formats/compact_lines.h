#pragma once
// Many lines in one buffer: the bytes of all lines back to back and where each ends.
// A text of millions of short lines (4 MiB of line breaks) then costs its bytes and four
// more a line, instead of a string object (and its allocation) a line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zar {

class TCompactLines {
 public:
  TCompactLines() = default;
  explicit TCompactLines(const std::vector<std::string>& lines) { Add(lines); }

  // The lines of a text as ParseTextLines splits them; bom tells whether it began with
  // a UTF-8 byte-order mark (not part of line 0).
  static TCompactLines Parse(std::string_view bytes, bool& bom);

  size_t Size() const { return ends_.size(); }
  bool Empty() const { return ends_.empty(); }
  // Valid until the next change.
  std::string_view operator[](size_t index) const;
  // std::length_error once all lines together would pass 4 GiB.
  void Add(std::string_view line);
  void Add(const std::vector<std::string>& lines);
  void Clear();
  std::vector<std::string> ToVector() const;

  bool operator==(const TCompactLines&) const = default;

 private:
  std::string bytes_;
  std::vector<uint32_t> ends_;
};

}  // namespace zar
