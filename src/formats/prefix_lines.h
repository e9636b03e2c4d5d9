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
  void Add(std::string_view line);
  void Clear();
  // Room for about bytes of text at once, for lines that come all together.
  void Reserve(size_t bytes) { chunks_.reserve(chunks_.size() + bytes / kChunk + 1); }
  // Every line in order, each valid during its call.
  void ForEach(const std::function<void(std::string_view line)>& visit) const;
  std::vector<std::string> ToVector() const;
  // The bytes the lines take in their kept form.
  size_t KeptBytes() const { return keptBytes_; }

 private:
  static constexpr size_t kRestart = 16;
  // The kept form goes into pieces of this size, a line never split between two (a longer
  // one has a piece of its own): a log that grows line by line for a whole run is never
  // copied into a store twice its size, and never leaves the smaller one behind.
  static constexpr size_t kChunk = 64 << 10;
  // Where a line begins: its piece and the offset in it.
  struct TPlace {
    uint32_t Chunk = 0;
    uint32_t Offset = 0;
  };
  // Decodes the line at at into line (which holds its predecessor); returns where the next begins.
  TPlace Decode(TPlace at, std::string& line) const;

  std::vector<std::string> chunks_;  // per line: shared length, suffix length (varints), suffix
  std::vector<TPlace> restarts_;     // where lines 0, kRestart, 2·kRestart… begin
  std::string last_;                 // the last line, whole
  size_t count_ = 0;
  size_t keptBytes_ = 0;
};

}  // namespace zar
