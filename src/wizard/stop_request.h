#pragma once
// The user's word on a running install: go on, wait (while the stop question is open), or
// stop. The run asks between two units of work, so that each unit is whole or not begun.

#include <condition_variable>
#include <mutex>

namespace zar {

class TStopRequest {
 public:
  // On the window thread.
  void Request();
  void Hold();
  void Resume();
  // Without waiting: whether a stop was requested.
  bool Requested() const;

  // On the worker: waits while held, then whether a stop was requested.
  bool Await() const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool requested_ = false;  // guarded by mutex_
  bool held_ = false;       // guarded by mutex_
};

}  // namespace zar
