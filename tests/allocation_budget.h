#pragma once
// Measures what the code under test allocates, in every build, the sanitizer one
// included: this test program replaces the global operator new and delete (see
// allocation_budget.cpp), which count the bytes they hand out while a budget is active.

#include <cstdint>

namespace zar::testing {

// While it lives, any allocation through operator new that would take the bytes live
// since its construction past budget fails with std::bad_alloc, so that a regression
// shows as a failed test rather than as a machine out of memory. Budgets do not nest.
class TAllocationBudget {
 public:
  explicit TAllocationBudget(int64_t budget);
  ~TAllocationBudget();
  TAllocationBudget(const TAllocationBudget&) = delete;
  TAllocationBudget& operator=(const TAllocationBudget&) = delete;

  // The most bytes live at once since construction (memory freed that was allocated
  // before counts against it, so this never overstates).
  int64_t Peak() const;
};

}  // namespace zar::testing
