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

#include "setup/queued_waits.h"
#include "setup/window_thread.h"

namespace zar::testing {

class TFakeWindowThread final : public IWindowThread {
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
  void Tick() {
    Post([this] {
      if (tick_) tick_();
    });
  }
  bool OnWindowThread() const { return std::this_thread::get_id() == thread_.get_id(); }
  // Whether a run is between Begin and Finish (read on the window thread).
  bool Begun() const { return static_cast<bool>(ended_); }

  void Begin(std::function<void()> tick, std::function<void()> ended) override {
    tick_ = std::move(tick);
    ended_ = std::move(ended);
    waits_.Rearm();
  }
  void Finish() override {
    tick_ = nullptr;
    ended_ = nullptr;
  }
  void RunAndWait(const std::function<void()>& task) override {
    waits_.RunAndWait(task, [this](std::function<void()> job) { Post(std::move(job)); });
  }
  void PostEnded() override {
    Post([this] {
      const std::function<void()> ended = ended_;
      if (ended) ended();
    });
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

  std::function<void()> tick_;   // window thread only
  std::function<void()> ended_;  // window thread only
  TQueuedWaits waits_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;  // guarded by mutex_
  bool stopping_ = false;                   // guarded by mutex_
  std::thread thread_;                      // last: starts once everything it uses exists
};

}  // namespace zar::testing
