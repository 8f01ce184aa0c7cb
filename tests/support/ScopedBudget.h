#ifndef CFG2XCF_TESTS_SUPPORT_SCOPEDBUDGET_H_
#define CFG2XCF_TESTS_SUPPORT_SCOPEDBUDGET_H_

#include <cstddef>

#include "platform/MemoryBudget.h"

// A memory budget of `bytes` beyond what is held when it begins, for the
// object's life; then none. Only for programs that link the budget.
class ScopedBudget {
 public:
  explicit ScopedBudget(size_t bytes) {
    platform::SetMemoryBudget(platform::MemoryInUse() + bytes);
  }
  ~ScopedBudget() { platform::SetMemoryBudget(0); }
  ScopedBudget(const ScopedBudget&) = delete;
  ScopedBudget& operator=(const ScopedBudget&) = delete;
};

#endif  // CFG2XCF_TESTS_SUPPORT_SCOPEDBUDGET_H_
