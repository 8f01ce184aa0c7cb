/*
 * Runs allocation-failure sweeps. For each requested way of failing, Sweep repeats prepare,
 * operation and check while an ExhaustedMemory scope targets allocation nth, raising nth until a
 * run sees no failure or the test has failed. SweepAllocationFailures prints and stores each way's
 * count.
 */
#include "support/AllocationSweep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Far more allocations than any swept operation makes; a sweep that gets
// here has an operation whose allocations never run out.
constexpr long kMaxInjectionPoints = 200000;

const char* Describe(AllocationFailure failure) {
  return failure == AllocationFailure::kOnlyNth ? "only that allocation fails"
                                                : "that allocation and every later one fail";
}

// Sweeps in one way of failing; returns the injection points swept.
long Sweep(const AllocationSweep& sweep, AllocationFailure failure) {
  for (long nth = 0; nth < kMaxInjectionPoints; ++nth) {
    SCOPED_TRACE("allocation " + std::to_string(nth) + " failing, " + Describe(failure));
    if (sweep.prepare) sweep.prepare();
    bool escaped = false;
    bool failed = false;
    {
      const ExhaustedMemory exhausted(nth, failure);
      try {
        sweep.operation();
      } catch (...) {
        escaped = true;
      }
      // Read while the scope still exists, before the closing brace destroys it.
      failed = exhausted.Happened();
    }
    EXPECT_FALSE(escaped) << "an exception left the operation";
    sweep.check(SweepRun{failure, nth, failed});
    // A run with no failure means the operation makes at most nth allocations, so nth is the count
    // swept: an operation making 3 allocations fails at nth 0, 1 and 2, then returns 3.
    if (!failed || ::testing::Test::HasFailure()) return nth;
  }
  ADD_FAILURE() << "still allocating after " << kMaxInjectionPoints << " allocations";
  return kMaxInjectionPoints;
}

}  // namespace

SweptPoints SweepAllocationFailures(const AllocationSweep& sweep,
                                    std::initializer_list<AllocationFailure> failures) {
  SweptPoints swept;
  for (const AllocationFailure failure : failures) {
    // A failure in an earlier way skips the later ways.
    if (::testing::Test::HasFailure()) break;
    const long points = Sweep(sweep, failure);
    std::printf("[    SWEPT ] %ld allocations, %s\n", points, Describe(failure));
    std::fflush(stdout);
    (failure == AllocationFailure::kOnlyNth ? swept.onlyNth : swept.nthAndLater) = points;
  }
  return swept;
}
