#ifndef CFG2XCF_TESTS_SUPPORT_ALLOCATIONSWEEP_H_
#define CFG2XCF_TESTS_SUPPORT_ALLOCATIONSWEEP_H_

#include <functional>
#include <initializer_list>

#include "support/ExhaustedMemory.h"

// One run of a sweep, as its check sees it.
struct SweepRun {
  AllocationFailure failure;
  long nth;     // the allocation made to fail, counted from 0
  bool failed;  // false: the operation made no more than `nth` allocations
                // and ran unhindered; only the last run of a sweep
};

// An operation to run with each of its allocations failing in turn.
struct AllocationSweep {
  // Restores what the operation starts from, before every run; may be left
  // empty. Memory does not run out in it.
  std::function<void()> prepare;
  // The operation under test. An exception it lets out fails the test.
  std::function<void()> operation;
  // Checks what a run gave and left; memory does not run out in it.
  std::function<void(const SweepRun&)> check;
};

// The injection points swept in each way of failing: how many of the
// operation's allocations were made to fail in turn; 0 for a way not swept.
struct SweptPoints {
  long onlyNth = 0;
  long nthAndLater = 0;
};

// For each way of failing in `failures`, and for nth = 0, 1, 2, ...:
// prepares, runs the operation with its allocation `nth` failing, then
// checks. A sweep ends after the first run in which no allocation failed;
// that run is checked as well. Test failures are traced with the way and
// `nth`. Sweeping stops once the test has failed, at the first run after
// which it has, so that one fault is not reported at every allocation. Each
// sweep prints its count of injection points.
SweptPoints SweepAllocationFailures(const AllocationSweep& sweep,
                                    std::initializer_list<AllocationFailure> failures = {
                                        AllocationFailure::kOnlyNth,
                                        AllocationFailure::kNthAndLater});

#endif  // CFG2XCF_TESTS_SUPPORT_ALLOCATIONSWEEP_H_
