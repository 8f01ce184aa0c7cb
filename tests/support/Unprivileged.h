#ifndef CFG2XCF_TESTS_SUPPORT_UNPRIVILEGED_H_
#define CFG2XCF_TESTS_SUPPORT_UNPRIVILEGED_H_

#include <sys/types.h>

#include <filesystem>
#include <functional>

// The user and group a test takes on when it must not override file
// permissions: "nobody" on Debian.
constexpr uid_t kUnprivilegedUser = 65534;
constexpr gid_t kUnprivilegedGroup = 65534;

// Runs `body` in a child process that is subject to file permissions, so
// that permission cases run (rather than skip) for the superuser too. A
// superuser caller first gives `folder` (usually the test's TempFolder) and
// everything in it to kUnprivilegedUser and kUnprivilegedGroup; the child then drops every
// supplementary group and takes on that user and group for good before
// `body` runs. Any other caller's child runs `body` as the caller. The child
// shares nothing with the test but the files: its GoogleTest failures, and
// an exception out of `body` as one, are printed as usual and reported back
// through its exit status. A `folder` whose path the user cannot follow (a
// temporary folder inside one only its owner may enter) fails the test
// before `body` runs. True when `body` ran and the test had no failure by
// its end.
//
//   EXPECT_TRUE(RunUnprivileged(folder_.path(), [] { ... EXPECT_...; }));
bool RunUnprivileged(const std::filesystem::path& folder, const std::function<void()>& body);

// Copies the program `program` into `folder`, executable by anyone, and
// returns the copy's path, for a `body` of RunUnprivileged(folder, ...) to
// run: the user may be unable to reach the original (a build inside a
// folder only its owner may enter). Throws std::filesystem::filesystem_error.
std::filesystem::path CopyForUnprivileged(const std::filesystem::path& program,
                                          const std::filesystem::path& folder);

#endif  // CFG2XCF_TESTS_SUPPORT_UNPRIVILEGED_H_
