#ifndef CFG2XCF_TESTS_SUPPORT_EXHAUSTEDMEMORY_H_
#define CFG2XCF_TESTS_SUPPORT_EXHAUSTEDMEMORY_H_

#include <cstddef>

// How a simulated shortage of memory lasts.
enum class AllocationFailure {
  // Only the one allocation fails; the later ones succeed again, so that an
  // operation that swallowed the failure shows it in its result.
  kOnlyNth,
  // That allocation and every later one fail: memory stays exhausted, so
  // that the handling of the failure must itself do without memory.
  kNthAndLater,
};

// Memory running out, simulated: while an ExhaustedMemory lives, the
// allocation after the first `nth` ones fails (operator new throws
// std::bad_alloc, its no-throw forms give null), alone or with every later
// one as `failure` says. A test program that links this replaces every form
// of the global operator new and delete. SweepAllocationFailures
// (AllocationSweep.h) drives it over every allocation of an operation.
class ExhaustedMemory {
 public:
  ExhaustedMemory(long nth, AllocationFailure failure);
  ~ExhaustedMemory();
  ExhaustedMemory(const ExhaustedMemory&) = delete;
  ExhaustedMemory& operator=(const ExhaustedMemory&) = delete;

  // Whether an allocation failed; false: no more than `nth` were made.
  bool Happened() const;
};

// The bytes operator new has handed out since the program started, in
// every form. Its growth over an operation bounds what the operation
// allocated, and so copied: a measure of its work that no clock sways.
size_t AllocatedBytes();

#endif  // CFG2XCF_TESTS_SUPPORT_EXHAUSTEDMEMORY_H_
