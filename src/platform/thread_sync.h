#pragma once
// A lock and a condition for the threads of one process, in the shape of std::mutex and
// std::condition_variable (the same member names, so std::unique_lock and std::lock_guard
// take them). On Windows they are the system's slim lock and condition variable: the C++
// library there builds its own on a POSIX layer whose every wait and wake is a kernel
// object call, under Wine a round trip to its server of some hundred microseconds.

#include <chrono>
#include <mutex>

namespace zar {

class TMutex {
 public:
  TMutex();
  ~TMutex();
  TMutex(const TMutex&) = delete;
  TMutex& operator=(const TMutex&) = delete;

  void lock();
  void unlock();
  bool try_lock();

 private:
  friend class TCondition;
  void* native_ = nullptr;
};

class TCondition {
 public:
  TCondition();
  ~TCondition();
  TCondition(const TCondition&) = delete;
  TCondition& operator=(const TCondition&) = delete;

  // lock must hold its mutex; it is let go while waiting and held again on return. A wait
  // may also end without a notification: the forms with a condition wait until it holds.
  void wait(std::unique_lock<TMutex>& lock);
  template <class TReady>
  void wait(std::unique_lock<TMutex>& lock, TReady ready) {
    while (!ready()) wait(lock);
  }
  // False when the time ran out first.
  bool wait_for(std::unique_lock<TMutex>& lock, std::chrono::milliseconds timeout);
  // The condition's value at the end, as std::condition_variable::wait_for gives it.
  template <class TReady>
  bool wait_for(std::unique_lock<TMutex>& lock, std::chrono::milliseconds timeout, TReady ready) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ready()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left <= std::chrono::milliseconds::zero()) return ready();
      wait_for(lock, left);
    }
    return true;
  }

  void notify_one() noexcept;
  void notify_all() noexcept;

 private:
  void* native_ = nullptr;
};

}  // namespace zar
