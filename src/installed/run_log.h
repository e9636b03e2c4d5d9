#pragma once
// The log of one install run: its lines go out as they come (to a window, a console or a
// file) and stay readable, since the install directory keeps a copy of the whole log.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "formats/compact_lines.h"

namespace zar {

class IRunLog {
 public:
  virtual ~IRunLog() = default;
  virtual void Add(const std::string& line) = 0;
  // Visits every line in order.
  virtual void ForEachLine(const std::function<void(std::string_view line)>& visit) const = 0;
};

// A log without a window: each line is kept (compactly: a large package logs a line a
// file) and handed to out as it comes.
class TKeptRunLog final : public IRunLog {
 public:
  explicit TKeptRunLog(std::function<void(const std::string&)> out = {}) : out_(std::move(out)) {}
  void Add(const std::string& line) override {
    lines_.Add(line);
    if (out_) out_(line);
  }
  void ForEachLine(const std::function<void(std::string_view line)>& visit) const override {
    for (size_t i = 0; i < lines_.Size(); ++i) visit(lines_[i]);
  }
  // Forgets the lines kept so far; they have gone out already.
  void Clear() { lines_.Clear(); }

 private:
  TCompactLines lines_;
  std::function<void(const std::string&)> out_;
};

}  // namespace zar
