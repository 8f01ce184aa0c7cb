#ifndef CFG2XCF_TESTS_SUPPORT_RUNASUNPRIVILEGED_H_
#define CFG2XCF_TESTS_SUPPORT_RUNASUNPRIVILEGED_H_

#include <filesystem>
#include <functional>

// Runs `body` in a child process without privileges, so that permissions
// bind it as they bind the client's users. When this process is the
// superuser, the child first gives `folder` and everything in it to user
// and group 65534 and becomes that user, with no supplementary groups;
// otherwise it stays who it is. True when the child got that far and `body`
// returned true. `body` reports through its result alone: test assertions
// made in the child never reach the test.
bool RunAsUnprivileged(const std::filesystem::path& folder, const std::function<bool()>& body);

#endif  // CFG2XCF_TESTS_SUPPORT_RUNASUNPRIVILEGED_H_
