#pragma once
// Many lines that share long beginnings with the line before them (the paths of a
// package's files, in order, and the log lines that name them): each line keeps only
// what differs from its predecessor, so that ten thousand paths of 3,000 bytes below the
// same folders cost about their last levels, not 30 MB. Every kRestart-th line is kept
// whole, so that reading one line decodes at most that many.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zar {

class TPrefixLines {
 public:
  size_t Size() const { return count_; }
  bool Empty() const { return count_ == 0; }
  std::string operator[](size_t index) const;
  // std::length_error once the kept bytes would pass 4 GiB.
  void Add(std::string_view line);
  void Clear();
  // Room for about bytes of text at once, for lines that come all together: grown step by
  // step, a text of megabytes would leave each smaller copy of itself behind.
  void Reserve(size_t bytes) { bytes_.reserve(bytes); }
  // Every line in order, each valid during its call.
  void ForEach(const std::function<void(std::string_view line)>& visit) const;
  std::vector<std::string> ToVector() const;
  // The bytes the lines take in their kept form.
  size_t KeptBytes() const { return bytes_.size(); }

 private:
  static constexpr size_t kRestart = 16;
  // Decodes the line at at into line (which holds its predecessor); returns where the next begins.
  size_t Decode(size_t at, std::string& line) const;

  std::string bytes_;              // per line: shared length, suffix length (varints), suffix
  std::vector<uint32_t> restarts_;  // where lines 0, kRestart, 2·kRestart… begin
  std::string last_;                // the last line, whole
  size_t count_ = 0;
};

}  // namespace zar
