/*
 * Adds and clears are only recorded under the mutex on the worker, while reads and Assign run on
 * the window thread through calls_. Flush applies a recorded clear before the recorded lines.
 */
#include "wizard/queued_log.h"

#include <utility>

#include "wizard/window_calls.h"

namespace zar {

int32_t TQueuedLog::Count() const {
  return calls_.Call([this] { return shown_.Count(); });
}

std::string TQueuedLog::Line(int32_t index) const {
  return calls_.Call([this, index] { return shown_.Line(index); });
}

void TQueuedLog::Add(const std::string& line) {
  const std::lock_guard lock(mutex_);
  pending_.push_back(line);
}

void TQueuedLog::Clear() {
  const std::lock_guard lock(mutex_);
  // What was queued before would be cleared away on screen anyway.
  pending_.clear();
  clearFirst_ = true;
}

void TQueuedLog::Assign(const TTextLines& text) {
  calls_.Call([this, &text] { shown_.Assign(text); });
}

TTextLines TQueuedLog::Text() const {
  return calls_.Call([this] { return shown_.Text(); });
}

void TQueuedLog::Flush() {
  bool clear = false;
  std::vector<std::string> lines;
  {
    const std::lock_guard lock(mutex_);
    clear = std::exchange(clearFirst_, false);
    // Swapping empties the queue under the lock, and the shown memo is then changed outside it, so
    // the worker's Add never waits on the screen.
    lines.swap(pending_);
  }
  if (clear) shown_.Clear();
  if (!lines.empty()) shown_.AddLines(lines);
}

}  // namespace zar
