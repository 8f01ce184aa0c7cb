/*
 * Runs a test body in a forked child that is bound by file permissions, reporting its GoogleTest
 * result back to the parent through distinct exit statuses. A superuser parent first gives the
 * folder tree away with GiveAway; the child then drops privileges, checks it can enter the folder,
 * runs the body and leaves through EndChild. The parent decodes the status into failures of its
 * own, and CopyForUnprivileged puts a program where that user can run it.
 */
#include "support/Unprivileged.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

// Exit statuses of the child.
constexpr int kPassed = 0;
// The body or an assertion in it failed.
constexpr int kFailed = 1;
// The superuser's child could not become the unprivileged user.
constexpr int kNotDropped = 2;
// The child could not enter `folder`.
constexpr int kUnreachable = 3;

// Makes the calling process kUnprivilegedUser for good: groups first, while
// it may still change them.
bool DropPrivileges() {
  // The closing checks confirm the ids really changed, not only that the calls returned 0.
  return setgroups(0, nullptr) == 0 &&
         setresgid(kUnprivilegedGroup, kUnprivilegedGroup, kUnprivilegedGroup) == 0 &&
         setresuid(kUnprivilegedUser, kUnprivilegedUser, kUnprivilegedUser) == 0 &&
         geteuid() == kUnprivilegedUser && getegid() == kUnprivilegedGroup;
}

// Gives `folder` and everything in it to the unprivileged user and group.
bool GiveAway(const std::filesystem::path& folder) {
  // lchown changes links themselves, and the iterator does not follow them, so nothing outside
  // `folder` changes owner.
  if (lchown(folder.c_str(), kUnprivilegedUser, kUnprivilegedGroup) != 0) return false;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (lchown(it->path().c_str(), kUnprivilegedUser, kUnprivilegedGroup) != 0) return false;
  }
  return !error;
}

// Ends the child without running the test's destructors and exit handlers,
// which belong to the parent (a TempFolder would remove the folder).
[[noreturn]] void EndChild(int status) {
  // _exit skips stdio flushing, so buffered output is flushed by hand first.
  std::fflush(nullptr);
  _exit(status);
}

}  // namespace

bool RunUnprivileged(const std::filesystem::path& folder, const std::function<void()>& body) {
  const bool superuser = geteuid() == 0;
  // Ownership is handed over in the parent, before the fork, so a failure is reported in the test
  // itself.
  if (superuser && !GiveAway(folder)) {
    ADD_FAILURE() << "cannot give " << folder << " away: " << std::strerror(errno);
    return false;
  }
  std::fflush(nullptr);  // nothing buffered is printed twice
  const pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "cannot fork: " << std::strerror(errno);
    return false;
  }
  if (child == 0) {
    if (superuser && !DropPrivileges()) {
      std::fprintf(stderr, "cannot become user %u: %s\n", static_cast<unsigned>(kUnprivilegedUser),
                   std::strerror(errno));
      EndChild(kNotDropped);
    }
    // Checked after the drop, so the permissions of the user actually running `body` are what
    // count.
    if (access(folder.c_str(), X_OK) != 0) {
      std::fprintf(stderr, "user %u cannot reach %s: %s\n", static_cast<unsigned>(geteuid()),
                   folder.c_str(), std::strerror(errno));
      EndChild(kUnreachable);
    }
    try {
      body();
    } catch (const std::exception& exception) {
      ADD_FAILURE() << "exception: " << exception.what();
    }
    // HasFailure sees the child's copy of the test state, so a failure recorded before the fork
    // also ends the child as kFailed.
    EndChild(::testing::Test::HasFailure() ? kFailed : kPassed);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      ADD_FAILURE() << "cannot wait for the child: " << std::strerror(errno);
      return false;
    }
  }
  if (!WIFEXITED(status)) {
    ADD_FAILURE() << "the child did not exit; status " << status;
    return false;
  }
  // A kFailed child adds no failure here; its own failures are printed, and the false result
  // carries them to the caller.
  if (WEXITSTATUS(status) == kNotDropped) ADD_FAILURE() << "the child kept its privileges";
  if (WEXITSTATUS(status) == kUnreachable) {
    ADD_FAILURE() << "the child cannot reach " << folder
                  << ": a folder on its path is closed to it (let TMPDIR name one it may enter)";
  }
  return WEXITSTATUS(status) == kPassed;
}

std::filesystem::path CopyForUnprivileged(const std::filesystem::path& program,
                                          const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const fs::path copy = folder / program.filename();
  // overwrite_existing lets the same folder take a fresh copy on each call.
  fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
  // Owner may do anything; group and others may read and run the copy but not change it.
  fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  return copy;
}
