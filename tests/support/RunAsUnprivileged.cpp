/*
 * Runs a check in a forked child that, when the caller is root, first hands the folder tree to
 * user and group 65534 and then switches to them. Success travels back only as the child's exit
 * code, which the parent waits for.
 */
#include "support/RunAsUnprivileged.h"

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kUser = 65534;   // nobody
constexpr gid_t kGroup = 65534;  // nogroup

bool GiveAway(const fs::path& folder) {
  // lchown changes links themselves, and the iterator does not follow them, so nothing outside
  // `folder` changes owner.
  if (lchown(folder.c_str(), kUser, kGroup) != 0) return false;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (lchown(it->path().c_str(), kUser, kGroup) != 0) return false;
  }
  return !error;
}

bool DropPrivileges(const fs::path& folder) {
  if (geteuid() != 0) return true;
  // Groups are dropped and set while still root; once setresuid has run the process could no
  // longer change them.
  return GiveAway(folder) && setgroups(0, nullptr) == 0 && setresgid(kGroup, kGroup, kGroup) == 0 &&
         setresuid(kUser, kUser, kUser) == 0;
}

}  // namespace

bool RunAsUnprivileged(const fs::path& folder, const std::function<bool()>& body) {
  std::fflush(nullptr);  // so that nothing buffered is written twice
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    bool passed = false;
    if (!DropPrivileges(folder)) {
      std::fprintf(stderr, "cannot become user %u: %s\n", static_cast<unsigned>(kUser),
                   std::strerror(errno));
    } else {
      try {
        passed = body();
      } catch (...) {
        // An escaping error fails the body like a false result.
      }
    }
    _exit(passed ? 0 : 1);  // no exit handlers: they belong to the test
  }
  int status = 0;
  // A wait interrupted by a signal is retried; any other error counts as failure.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
