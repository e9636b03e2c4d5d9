#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/thread_sync.h"

namespace zar {
namespace {

using namespace std::chrono_literals;

// Threads that add to one count under the lock lose no addition.
TEST(ThreadSyncTest, TheLockKeepsOthersOut) {
  TMutex mutex;
  long count = 0;
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < 20000; ++i) {
          std::lock_guard lock(mutex);
          ++count;
        }
      });
    }
  }
  EXPECT_EQ(count, 4 * 20000);
  ASSERT_TRUE(mutex.try_lock());
  mutex.unlock();
}

// Two threads hand a turn back and forth, each waiting for its own: a wake that went
// missing would leave both waiting for ever.
TEST(ThreadSyncTest, TurnsHandedBackAndForthAreNeverLost) {
  TMutex mutex;
  TCondition changed;
  int turn = 0;
  int passes = 0;
  std::jthread other([&] {
    for (int i = 0; i < 2000; ++i) {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return turn == 1; });
      turn = 0;
      ++passes;
      lock.unlock();
      changed.notify_one();
    }
  });
  for (int i = 0; i < 2000; ++i) {
    std::unique_lock lock(mutex);
    turn = 1;
    lock.unlock();
    changed.notify_one();
    lock.lock();
    changed.wait(lock, [&] { return turn == 0; });
  }
  other.join();
  EXPECT_EQ(passes, 2000);
}

TEST(ThreadSyncTest, NotifyAllWakesEveryWaiter) {
  TMutex mutex;
  TCondition go;
  bool open = false;
  int waiting = 0;
  int through = 0;
  std::vector<std::jthread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      std::unique_lock lock(mutex);
      ++waiting;
      go.notify_all();
      go.wait(lock, [&] { return open; });
      ++through;
    });
  }
  {
    std::unique_lock lock(mutex);
    go.wait(lock, [&] { return waiting == 4; });
    open = true;
  }
  go.notify_all();
  threads.clear();
  EXPECT_EQ(through, 4);
}

// A timed wait ends with the condition's value: false once the time ran out, holding the
// lock again either way; true as soon as another thread makes it hold.
TEST(ThreadSyncTest, TimedWaitGivesTheConditionAtItsEnd) {
  TMutex mutex;
  TCondition changed;
  bool ready = false;
  {
    std::unique_lock lock(mutex);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(changed.wait_for(lock, 30ms, [&] { return ready; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
    bool heldAgain = false;
    std::jthread([&] {
      heldAgain = !mutex.try_lock();
      if (!heldAgain) mutex.unlock();
    }).join();
    EXPECT_TRUE(heldAgain);
  }
  std::jthread setter([&] {
    std::lock_guard lock(mutex);
    ready = true;
    changed.notify_one();
  });
  std::unique_lock lock(mutex);
  EXPECT_TRUE(changed.wait_for(lock, 1h, [&] { return ready; }));
}

}  // namespace
}  // namespace zar
