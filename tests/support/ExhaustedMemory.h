#ifndef CFG2XCF_TESTS_SUPPORT_EXHAUSTEDMEMORY_H_
#define CFG2XCF_TESTS_SUPPORT_EXHAUSTEDMEMORY_H_

// Memory running out, simulated: while an ExhaustedMemory lives, the
// allocation after the first `allowed` fails (operator new throws
// std::bad_alloc, its no-throw forms give null); the later ones succeed
// again, so that an operation that swallowed the failure shows it in its
// result. A test program that links this replaces every form of the global
// operator new and delete.
//
//   for (long allowed = 0;; ++allowed) {
//     ExhaustedMemory exhausted(allowed);
//     ... the operation ...
//     if (!exhausted.Happened()) break;  // it made fewer allocations
//   }
class ExhaustedMemory {
 public:
  explicit ExhaustedMemory(long allowed);
  ~ExhaustedMemory();
  ExhaustedMemory(const ExhaustedMemory&) = delete;
  ExhaustedMemory& operator=(const ExhaustedMemory&) = delete;

  // Whether the failure happened; false: fewer allocations than allowed.
  bool Happened() const;
};

#endif  // CFG2XCF_TESTS_SUPPORT_EXHAUSTEDMEMORY_H_
