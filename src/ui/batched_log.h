#pragma once
// The install log as a worker thread writes it. Added lines wait in a queue, and the GUI
// thread shows them in one go per Flush, at the screen's rate, however fast they come.
// Reading the log goes through the GUI thread.

#include <mutex>
#include <string>
#include <vector>

#include "setup/wizard_state.h"

namespace zar {

class TGuiCalls;
class TMemoLines;

class TBatchedLog final : public IMemo {
 public:
  // shown and gui must outlive the log. gui's calls must flush it first (TWorkerWizardState
  // sees to that), so that reads find every line added before them.
  TBatchedLog(TMemoLines& shown, TGuiCalls& gui) : shown_(shown), gui_(gui) {}

  // On the worker. Add and Clear only queue; the others wait for the GUI thread.
  int32_t Count() const override;
  std::string Line(int32_t index) const override;
  void Add(const std::string& line) override;
  void Clear() override;
  void Assign(const TTextLines& text) override;
  TTextLines Text() const override;

  // On the GUI thread: shows what was queued since the last flush.
  void Flush();

 private:
  TMemoLines& shown_;
  TGuiCalls& gui_;
  std::mutex mutex_;
  bool clearFirst_ = false;
  std::vector<std::string> pending_;
};

}  // namespace zar
