/*
 * Backs each TMutex and TCondition with a std::mutex and a std::condition_variable made on the
 * heap and reached through the void* member; a condition's waits borrow the std::mutex that the
 * caller's lock already holds.
 */
#include "platform/thread_sync.h"

#include <condition_variable>

namespace zar {

namespace {

std::mutex& Native(void* native) { return *static_cast<std::mutex*>(native); }
std::condition_variable& Condition(void* native) { return *static_cast<std::condition_variable*>(native); }

}  // namespace

TMutex::TMutex() : native_(new std::mutex) {}
TMutex::~TMutex() { delete &Native(native_); }
void TMutex::lock() { Native(native_).lock(); }
void TMutex::unlock() { Native(native_).unlock(); }
bool TMutex::try_lock() { return Native(native_).try_lock(); }

TCondition::TCondition() : native_(new std::condition_variable) {}
TCondition::~TCondition() { delete &Condition(native_); }

void TCondition::wait(std::unique_lock<TMutex>& lock) {
  // The held std::mutex lent to the condition for the wait, and held by lock again after it.
  std::unique_lock<std::mutex> inner(Native(lock.mutex()->native_), std::adopt_lock);
  Condition(native_).wait(inner);
  // release() gives up ownership without unlocking, so the mutex stays held and lock still owns
  // it, as adopt_lock assumed on entry.
  inner.release();
}

bool TCondition::wait_for(std::unique_lock<TMutex>& lock, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> inner(Native(lock.mutex()->native_), std::adopt_lock);
  // True when woken before the timeout, including a wake with no notification behind it.
  const bool notified = Condition(native_).wait_for(inner, timeout) == std::cv_status::no_timeout;
  inner.release();
  return notified;
}

void TCondition::notify_one() noexcept { Condition(native_).notify_one(); }
void TCondition::notify_all() noexcept { Condition(native_).notify_all(); }

}  // namespace zar
