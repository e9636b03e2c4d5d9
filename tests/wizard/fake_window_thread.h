#pragma once
// A window thread for the tests: a std::thread that runs queued jobs in order, as a
// window's event loop runs its events. The test acts on the window thread through Do;
// ticks come only when the test asks for them.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "wizard/queued_waits.h"
#include "wizard/window_thread.h"

namespace zar::testing {

class TFakeWindowThread final : public TWindowThreadBase {
 public:
  TFakeWindowThread() : thread_([this] { Loop(); }) {}
  ~TFakeWindowThread() override {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  TFakeWindowThread(const TFakeWindowThread&) = delete;
  TFakeWindowThread& operator=(const TFakeWindowThread&) = delete;

  // Queues job for the window thread.
  void Post(std::function<void()> job) {
    {
      const std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
  }
  // Runs job on the window thread, after every job queued before it, and waits for it.
  void Do(const std::function<void()>& job) {
    const auto done = std::make_shared<bool>(false);
    Post([this, done, &job] {
      job();
      {
        const std::lock_guard lock(mutex_);
        *done = true;
      }
      changed_.notify_all();
    });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return *done; });
  }
  // One tick of the screen, queued.
  void PostTick() {
    Post([this] { Tick(); });
  }
  bool OnWindowThread() const { return std::this_thread::get_id() == thread_.get_id(); }
  void RunAndWait(const std::function<void()>& task) override {
    waits_.RunAndWait(task, [this](std::function<void()> job) { Post(std::move(job)); });
  }
  void PostEnded() override {
    Post([this] { Ended(); });
  }
  void Release(const std::atomic<bool>&) override { waits_.Release(); }

 private:
  void Loop() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  void OnBegin() override { waits_.Rearm(); }
  void OnFinish() override {}

  TQueuedWaits waits_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;  // guarded by mutex_
  bool stopping_ = false;                   // guarded by mutex_
  std::thread thread_;                      // last: starts once everything it uses exists
};

}  // namespace zar::testing
