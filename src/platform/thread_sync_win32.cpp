/*
 * Maps TMutex onto the system's slim reader/writer lock, used only in exclusive mode, and
 * TCondition onto its condition variable, whose sleep gives up that lock and takes it back.
 */
#include "platform/thread_sync.h"

#include <algorithm>

#include "platform/win32_text.h"

namespace zar {

namespace {

// Both are one pointer that starts out null (SRWLOCK_INIT, CONDITION_VARIABLE_INIT), kept
// in the member itself: nothing to allocate or free.
static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*));

// The void* member is itself the lock object, so its address, not its value, goes to the system.
PSRWLOCK Native(void*& native) { return reinterpret_cast<PSRWLOCK>(&native); }
PCONDITION_VARIABLE Condition(void*& native) { return reinterpret_cast<PCONDITION_VARIABLE>(&native); }

}  // namespace

TMutex::TMutex() { ::InitializeSRWLock(Native(native_)); }
TMutex::~TMutex() = default;
void TMutex::lock() { ::AcquireSRWLockExclusive(Native(native_)); }
void TMutex::unlock() { ::ReleaseSRWLockExclusive(Native(native_)); }
bool TMutex::try_lock() { return ::TryAcquireSRWLockExclusive(Native(native_)) != 0; }

TCondition::TCondition() { ::InitializeConditionVariable(Condition(native_)); }
TCondition::~TCondition() = default;

// Flags 0 takes the lock back in exclusive mode, as lock() does; INFINITE means this ends only on
// a wake, whether or not a notification caused it.
void TCondition::wait(std::unique_lock<TMutex>& lock) {
  ::SleepConditionVariableSRW(Condition(native_), Native(lock.mutex()->native_), INFINITE, 0);
}

bool TCondition::wait_for(std::unique_lock<TMutex>& lock, std::chrono::milliseconds timeout) {
  // Below INFINITE, which would mean no end.
  const auto ms = static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INFINITE - 1));
  // A negative timeout becomes 0; false when the time ran out first.
  return ::SleepConditionVariableSRW(Condition(native_), Native(lock.mutex()->native_), ms, 0) != 0;
}

void TCondition::notify_one() noexcept { ::WakeConditionVariable(Condition(native_)); }
void TCondition::notify_all() noexcept { ::WakeAllConditionVariable(Condition(native_)); }

}  // namespace zar
