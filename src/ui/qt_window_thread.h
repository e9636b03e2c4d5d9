#pragma once
// The Qt window's thread as a worker run sees it: a call is a queued call into the
// event loop that the worker waits for on a condition variable, the ticks come from a
// timer at the screen's rate.

#include <QObject>
#include <QTimer>
#include <functional>

#include "setup/queued_waits.h"
#include "setup/window_thread.h"

namespace zar {

class TQtWindowThread final : public QObject, public IWindowThread {
 public:
  // The window thread is the one that constructs this.
  TQtWindowThread();

  void Begin(std::function<void()> tick, std::function<void()> ended) override;
  void Finish() override;
  void RunAndWait(const std::function<void()>& task) override;
  void PostEnded() override;
  void Release(const std::atomic<bool>& done) override;

 private:
  QTimer ticks_;
  std::function<void()> ended_;
  TQueuedWaits waits_;
};

}  // namespace zar
