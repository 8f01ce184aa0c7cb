#ifndef CFG2XCF_PLATFORM_MEMORYBUDGET_H_
#define CFG2XCF_PLATFORM_MEMORYBUDGET_H_

#include <cstddef>
#include <cstdint>

namespace platform {

// A cap on the heap memory the process holds through operator new, so that
// a damaged file with absurd counts fails its conversion within seconds
// instead of growing the process until the system kills it (with overcommit
// a plain allocation does not fail in time). Past the cap, operator new
// throws std::bad_alloc and its no-throw forms give null.
//
// The object file that defines these replaces the global operator new and
// delete (the plain, array, no-throw and aligned forms); only programs that
// want the cap link it. It counts requested bytes plus a small header per
// block (and an aligned block's padding), not the address space, so a
// sanitizer's own reservations are unaffected.

// The cap for a machine of `physical` bytes (0: unknown) and a process whose
// memory the system limits to `limit` bytes (0: no limit): 1 GiB, a quarter
// of the physical memory or half the limit, whichever is least. The other
// half of the limit is room for the process itself (the allocator's own
// overhead, its code and stacks), so that a damaged file meets the cap,
// which costs that file alone, before the system's limit, which would end
// the process.
size_t MemoryBudgetFor(uint64_t physical, uint64_t limit);

// The cap for this machine and process (see MemoryBudgetFor).
size_t DefaultMemoryBudget();

// Sets the cap in bytes; 0 removes it (the state at start).
void SetMemoryBudget(size_t bytes);

// The bytes held right now, headers included.
size_t MemoryInUse();

// Gives every block of 128 KiB or more a mapping of its own, handed back to
// the system when the block is released. Without this the C library lets
// such blocks into its heap once a larger one has been released, and keeps
// their pages when they are released in turn; a conversion that releases
// one large structure while it makes another would then hold both. (The
// Windows heap gives large blocks their own mapping already.)
void ReleaseLargeBlocksAtOnce();

}  // namespace platform

#endif  // CFG2XCF_PLATFORM_MEMORYBUDGET_H_
