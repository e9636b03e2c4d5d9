#pragma once
// The Qt window's thread as a worker run sees it: a call is a queued call into the
// event loop that the worker waits for on a condition variable, the ticks come from a
// timer at the screen's rate.

#include <QObject>
#include <QTimer>

#include "wizard/queued_waits.h"
#include "wizard/window_thread.h"

namespace zar {

class TQtWindowThread final : public QObject, public TWindowThreadBase {
 public:
  // The window thread is the one that constructs this.
  TQtWindowThread();

  void RunAndWait(const std::function<void()>& task) override;
  void PostEnded() override;
  // A waiting worker returns at once; the caller then joins it.
  void Release(const std::atomic<bool>&) override { waits_.Release(); }

 private:
  void OnBegin() override;
  void OnFinish() override { ticks_.stop(); }

  QTimer ticks_;
  TQueuedWaits waits_;
};

}  // namespace zar
