/*
 * Implements the worker's view of the wizard for the install run. Log lines added on the worker
 * wait in a mutex-guarded queue until the window thread's Flush shows them. Every other read or
 * change is sent to the window thread by calls_, and the worker waits. Edit1, the check states,
 * the progress bar's maximum and position, and the window handle are copied once in the
 * constructor.
 */
#include "ui_win32/worker_state.h"

#include <algorithm>

#include "ui_win32/win32_controls.h"

namespace zar {

namespace detail {

// The hook on calls_ flushes this state before each call, so Count sees lines queued earlier.
int32_t TQueuedLog::Count() const { return calls_.Call([this] { return shown_.Count(); }); }
std::string TQueuedLog::Line(int32_t index) const { return calls_.Call([&] { return shown_.Line(index); }); }
TTextLines TQueuedLog::Text() const { return calls_.Call([this] { return shown_.Text(); }); }

void TQueuedLog::Add(const std::string& line) {
  const std::lock_guard lock(mutex_);
  pending_.push_back(line);
}

// After Add a, Clear, Add b, the next Flush empties the shown log and then shows only b.
void TQueuedLog::Clear() {
  const std::lock_guard lock(mutex_);
  pending_.clear();
  clearFirst_ = true;
}

void TQueuedLog::Assign(const TTextLines& text) {
  calls_.Call([&] { shown_.Assign(text); });
}

void TQueuedLog::Flush() {
  std::vector<std::string> lines;
  bool clear = false;
  {
    const std::lock_guard lock(mutex_);
    // The lock covers only the swap, so a worker Add never waits on the window updates below.
    lines.swap(pending_);
    clear = std::exchange(clearFirst_, false);
  }
  if (clear) shown_.Clear();
  shown_.AddLines(lines);
}

}  // namespace detail

// Runs on the window thread, so it may read the shown controls directly.
TWorkerWizardState::TWorkerWizardState(IWizardState& shown, TWinMemo& shownLog, TWindowCalls& calls,
                                       const std::atomic<bool>& stop)
    : shown_(shown),
      calls_(calls),
      stop_(stop),
      memo2_(shown.Memo2(), calls),
      memo3_(shownLog, calls),
      memo4_(shown.Memo4(), calls),
      grid_(shown.SGrid1()),
      edit1_(shown.Edit1Text()),
      rbtn1_(shown.rbtn1(), calls),
      rbtn2_(shown.rbtn2(), calls),
      rbtn3_(shown.rbtn3(), calls),
      label6_(shown.Label6(), calls),
      label8_(shown.Label8(), calls),
      pbar_(shown.pbar().Max(), shown.pbar().Position()),
      window_(shown.WindowHandle()) {}

void TWorkerWizardState::Flush() {
  memo3_.Flush();
  pbar_.Flush(shown_.pbar());
}

// The copy changes only after the window accepts the text; if Call throws, Edit1Text keeps the old
// value.
void TWorkerWizardState::SetEdit1Text(const std::string& text) {
  calls_.Call([&] { shown_.SetEdit1Text(text); });
  edit1_ = text;
}

int32_t TWorkerWizardState::PageIndex() const { return calls_.Call([this] { return shown_.PageIndex(); }); }
void TWorkerWizardState::SetPageIndex(int32_t page) { calls_.Call([&] { shown_.SetPageIndex(page); }); }
std::string TWorkerWizardState::Caption() const { return calls_.Call([this] { return shown_.Caption(); }); }
void TWorkerWizardState::SetCaption(const std::string& caption) {
  calls_.Call([&] { shown_.SetCaption(caption); });
}
void TWorkerWizardState::ShowMessage(const std::string& text) { calls_.Call([&] { shown_.ShowMessage(text); }); }
void TWorkerWizardState::Terminate() { calls_.Call([this] { shown_.Terminate(); }); }

}  // namespace zar
