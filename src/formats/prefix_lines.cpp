/*
 * Keeps lines in prefix-compressed form. Add compares each line with the previous one (held whole
 * in last_) and appends an entry (shared length and suffix length as varints, then the suffix) to
 * the last chunk. Every kRestart-th line is stored with a shared length of 0, and its place goes
 * into restarts_. operator[] jumps to the nearest restart at or before the index and decodes
 * forward from there, while ForEach decodes from the first line. Decode only works when the string
 * it is given already holds the line before.
 */
#include "formats/prefix_lines.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "formats/varint.h"

namespace zar {

void TPrefixLines::Add(std::string_view line) {
  size_t shared = 0;
  if (count_ % kRestart != 0) {
    const size_t most = std::min(line.size(), last_.size());
    while (shared < most && line[shared] == last_[shared]) ++shared;
  }
  // Room for both varints: the shared length and the suffix length.
  char lengths[2 * kMaxVarintBytes];
  size_t lengthBytes = PutVarint(lengths, shared);
  lengthBytes += PutVarint(lengths + lengthBytes, line.size() - shared);
  const size_t total = lengthBytes + line.size() - shared;
  // An entry is never split between chunks. When the last chunk lacks room, a new one is reserved
  // at max(kChunk, total), so a line longer than kChunk gets a chunk of its own.
  if (chunks_.empty() || chunks_.back().capacity() - chunks_.back().size() < total) {
    // A chunk index has to fit TPlace's uint32_t Chunk.
    if (chunks_.size() >= std::numeric_limits<uint32_t>::max()) throw std::length_error("too many lines");
    chunks_.emplace_back().reserve(std::max(kChunk, total));
  }
  std::string& chunk = chunks_.back();
  // This runs after the chunk is chosen, so the restart place points at where this entry is
  // actually written.
  if (count_ % kRestart == 0)
    restarts_.push_back({static_cast<uint32_t>(chunks_.size() - 1), static_cast<uint32_t>(chunk.size())});
  chunk.append(lengths, lengthBytes);
  chunk.append(line.substr(shared));
  keptBytes_ += total;
  last_.assign(line);
  ++count_;
}

TPrefixLines::TPlace TPrefixLines::Decode(TPlace at, std::string& line) const {
  // An offset equal to the chunk's size means the previous entry filled that chunk to its end, and
  // because entries are never split, the next one begins at offset 0 of the following chunk.
  if (at.Offset == chunks_[at.Chunk].size()) at = {at.Chunk + 1, 0};
  const std::string& chunk = chunks_[at.Chunk];
  const char* next = chunk.data() + at.Offset;
  const size_t shared = GetVarint(next);
  const size_t suffix = GetVarint(next);
  const auto begin = static_cast<size_t>(next - chunk.data());
  // resize keeps the first shared bytes of the predecessor. For a predecessor "a/b/c" with shared
  // 4 and suffix "d", the result is "a/b/d".
  line.resize(shared);
  line.append(chunk, begin, suffix);
  return {at.Chunk, static_cast<uint32_t>(begin + suffix)};
}

std::string TPrefixLines::operator[](size_t index) const {
  std::string line;
  TPlace at = restarts_[index / kRestart];
  for (size_t i = index - index % kRestart; i <= index; ++i) at = Decode(at, line);
  return line;
}

void TPrefixLines::ForEach(const std::function<void(std::string_view line)>& visit) const {
  std::string line;
  TPlace at;
  for (size_t i = 0; i < count_; ++i) {
    at = Decode(at, line);
    visit(line);
  }
}

void TPrefixLines::Clear() {
  chunks_ = {};
  restarts_ = {};
  last_ = {};
  // Resetting count_ to 0 makes the next Add a restart line, so it never refers to the cleared
  // last_.
  count_ = 0;
  keptBytes_ = 0;
}

std::vector<std::string> TPrefixLines::ToVector() const {
  std::vector<std::string> lines;
  lines.reserve(count_);
  ForEach([&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

}  // namespace zar
