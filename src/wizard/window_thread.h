#pragma once
// The window's thread as a worker run sees it. Each window provides one implementation
// (a queued call and a timer in Qt, sent and posted messages in Win32); the tests run a
// fake one on a std::thread. Everything the run does with the window goes through this
// seam, so that the thread glue above it is written once.

#include <atomic>
#include <functional>

#include "platform/errors.h"

namespace zar {

// Raised on the worker by a call that can no longer run: the window is going away, and
// the worker has to unwind. No user ever reads it.
class EWindowClosed : public Exception {
 public:
  EWindowClosed() : Exception("The window was closed") {}
};

class IWindowThread {
 public:
  virtual ~IWindowThread() = default;

  // On the window thread, as a run starts: from now on tick is called on the window
  // thread at the screen's rate, and ended once after PostEnded, until Finish.
  virtual void Begin(std::function<void()> tick, std::function<void()> ended) = 0;
  // On the window thread: no more ticks; an ended still on its way is dropped.
  virtual void Finish() = 0;
  // On the worker: runs task on the window thread and returns once it has run. After
  // Release it may return without having run task, and task never runs later.
  virtual void RunAndWait(const std::function<void()>& task) = 0;
  // On the worker, as its last act: ended is to be called on the window thread.
  virtual void PostEnded() = 0;
  // On the window thread, when a run goes away before its end: makes every RunAndWait
  // return, and returns once done holds (the worker has left the run).
  virtual void Release(const std::atomic<bool>& done) = 0;
};

// What every window thread does alike: it keeps the run's tick and end, and calls them
// when the window's timer fires or the posted end arrives.
class TWindowThreadBase : public IWindowThread {
 public:
  void Begin(std::function<void()> tick, std::function<void()> ended) final;
  void Finish() final;

 protected:
  // As a run begins: the window starts its timer. As it finishes: stops it.
  virtual void OnBegin() = 0;
  virtual void OnFinish() = 0;
  // On the window thread: the timer fired; the end that PostEnded posted arrived.
  void Tick();
  void Ended();

 private:
  std::function<void()> tick_;
  std::function<void()> ended_;
};

}  // namespace zar
