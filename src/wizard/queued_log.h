#pragma once
// The install log as a worker thread writes it. Added lines wait in a queue, and the
// window thread shows them in one go per Flush, at the screen's rate, however fast they
// come. Reading the log goes through the window thread.

#include <mutex>
#include <string>
#include <vector>

#include "wizard/wizard_state.h"

namespace zar {

class TWindowCalls;

class TQueuedLog final : public IMemo {
 public:
  // shown and calls must outlive the log. calls must flush it before each call
  // (TWorkerWizardState sees to that), so that reads find every line added before them.
  TQueuedLog(IMemo& shown, TWindowCalls& calls) : shown_(shown), calls_(calls) {}

  // On the worker. Add and Clear only queue; the others wait for the window thread.
  int32_t Count() const override;
  std::string Line(int32_t index) const override;
  void Add(const std::string& line) override;
  void Clear() override;
  void Assign(const TTextLines& text) override;
  TTextLines Text() const override;

  // On the window thread: shows what was queued since the last flush.
  void Flush();

 private:
  IMemo& shown_;
  TWindowCalls& calls_;
  std::mutex mutex_;
  bool clearFirst_ = false;           // guarded by mutex_
  std::vector<std::string> pending_;  // guarded by mutex_
};

}  // namespace zar
