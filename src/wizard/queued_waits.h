#pragma once
// Waiting on a worker for a call queued to the window thread, for windows whose calls
// travel through a queue (a toolkit's event loop): the worker waits until the call has
// run, or until it is released; a released call that has not begun never runs.

#include <condition_variable>
#include <functional>
#include <mutex>

namespace zar {

class TQueuedWaits {
 public:
  // Queues a job for the window thread.
  using TPost = std::function<void(std::function<void()>)>;

  // On the worker: queues task through post and waits for it (IWindowThread::RunAndWait).
  void RunAndWait(const std::function<void()>& task, const TPost& post);
  // On the window thread: waiting workers return, and so do later ones until Rearm.
  void Release();
  // On the window thread, as a run begins: calls wait again.
  void Rearm();

 private:
  std::mutex mutex_;
  std::condition_variable answered_;
  bool released_ = false;  // guarded by mutex_
};

}  // namespace zar
