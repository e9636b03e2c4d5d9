#include "formats/prefix_lines.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "formats/varint.h"

namespace zar {

namespace {

void AppendVarint(std::string& out, size_t value) {
  char bytes[kMaxVarintBytes];
  out.append(bytes, PutVarint(bytes, value));
}

}  // namespace

void TPrefixLines::Add(std::string_view line) {
  // At most two varints of ten bytes each besides the line.
  if (line.size() + 20 > std::numeric_limits<uint32_t>::max() - bytes_.size())
    throw std::length_error("lines beyond 4 GiB");
  size_t shared = 0;
  if (count_ % kRestart == 0) {
    restarts_.push_back(static_cast<uint32_t>(bytes_.size()));
  } else {
    const size_t most = std::min(line.size(), last_.size());
    while (shared < most && line[shared] == last_[shared]) ++shared;
  }
  AppendVarint(bytes_, shared);
  AppendVarint(bytes_, line.size() - shared);
  bytes_.append(line.substr(shared));
  last_.assign(line);
  ++count_;
}

size_t TPrefixLines::Decode(size_t at, std::string& line) const {
  const char* next = bytes_.data() + at;
  const size_t shared = GetVarint(next);
  const size_t suffix = GetVarint(next);
  at = static_cast<size_t>(next - bytes_.data());
  line.resize(shared);
  line.append(bytes_, at, suffix);
  return at + suffix;
}

std::string TPrefixLines::operator[](size_t index) const {
  std::string line;
  size_t at = restarts_[index / kRestart];
  for (size_t i = index - index % kRestart; i <= index; ++i) at = Decode(at, line);
  return line;
}

void TPrefixLines::ForEach(const std::function<void(std::string_view line)>& visit) const {
  std::string line;
  size_t at = 0;
  for (size_t i = 0; i < count_; ++i) {
    at = Decode(at, line);
    visit(line);
  }
}

void TPrefixLines::Clear() {
  bytes_ = {};
  restarts_ = {};
  last_ = {};
  count_ = 0;
}

std::vector<std::string> TPrefixLines::ToVector() const {
  std::vector<std::string> lines;
  lines.reserve(count_);
  ForEach([&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

}  // namespace zar
