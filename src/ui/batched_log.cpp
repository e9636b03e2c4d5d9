/*
 * Queues lines from the worker under mutex_; Flush on the GUI thread hands the batch to shown_,
 * while reads go through gui_.
 */
#include "ui/batched_log.h"

#include "ui/gui_calls.h"
#include "ui/memo_lines.h"

namespace zar {

int32_t TBatchedLog::Count() const {
  return gui_.Call([this] { return shown_.Count(); });
}

std::string TBatchedLog::Line(int32_t index) const {
  return gui_.Call([this, index] { return shown_.Line(index); });
}

void TBatchedLog::Add(const std::string& line) {
  const std::lock_guard lock(mutex_);
  pending_.push_back(line);
}

void TBatchedLog::Clear() {
  const std::lock_guard lock(mutex_);
  // What was queued before would be cleared away on screen anyway.
  pending_.clear();
  clearFirst_ = true;
}

void TBatchedLog::Assign(const TTextLines& text) {
  gui_.Call([this, &text] { shown_.Assign(text); });
}

TTextLines TBatchedLog::Text() const {
  return gui_.Call([this] { return shown_.Text(); });
}

void TBatchedLog::Flush() {
  bool clear = false;
  std::vector<std::string> lines;
  {
    const std::lock_guard lock(mutex_);
    // Taking both under the lock and resetting clearFirst_ lets the screen work run unlocked.
    std::swap(clear, clearFirst_);
    lines.swap(pending_);
  }
  // Clearing first keeps lines queued after Clear on screen.
  if (clear) shown_.Clear();
  if (!lines.empty()) shown_.AddLines(lines);
}

}  // namespace zar
