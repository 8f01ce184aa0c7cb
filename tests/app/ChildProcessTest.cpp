// The harness that starts the converter as a child process (Linux): a child
// that cannot get as far as its program ends at once, traced or not, and the
// test learns which step failed and why instead of waiting for it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Seconds RunChild may take before it counts as hung: far beyond the
// milliseconds a child that fails before its program takes.
constexpr unsigned kHangSeconds = 30;

// What RunChild(run) threw, or "returned " and how the child ended; "hung"
// when it did not return within kHangSeconds. RunChild runs in a process
// group of its own, which an alarm ends, so that a hang cannot hold the test,
// and which is killed afterwards, so that no child it left runs on.
std::string StartOf(const ChildRun& run) {
  int message[2];
  if (pipe2(message, O_CLOEXEC | O_NONBLOCK) != 0) return "no pipe";
  const pid_t runner = fork();
  if (runner == 0) {
    setpgid(0, 0);
    alarm(kHangSeconds);
    std::string text;
    try {
      text = "returned " + RunChild(run).Describe();
    } catch (const std::runtime_error& error) {
      text = error.what();
    }
    // Shorter than a pipe's buffer: the write does not wait for the reader.
    _exit(write(message[1], text.data(), text.size()) < 0 ? 1 : 0);
  }
  close(message[1]);
  siginfo_t end = {};
  if (runner < 0 || waitid(P_PID, static_cast<id_t>(runner), &end, WEXITED | WNOWAIT) != 0) {
    close(message[0]);
    return "no runner";
  }
  kill(-runner, SIGKILL);  // while the runner, not yet reaped, keeps its group's number
  waitpid(runner, nullptr, 0);
  // The runner has ended: what it wrote is in the pipe.
  std::string text;
  char buffer[1024];
  ssize_t got;
  while ((got = read(message[0], buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<size_t>(got));
  }
  close(message[0]);
  if (end.si_code == CLD_KILLED && end.si_status == SIGALRM) return "hung";
  return text;
}

TEST(ChildProcessTest, AChildThatFailsBeforeItsProgramEndsWithTheStepAndItsReason) {
  const TempFolder folder;
  WriteFile("not-executable", "#!/bin/sh\n");  // no execute bit: no one may run it, root neither
  const std::string here = folder.path().string();
  const struct {
    std::string program;
    std::string folder;
    const char* expected;
  } cases[] = {
      {here + "/missing", here, "it could not exec: No such file or directory"},
      {here + "/not-executable", here, "it could not exec: Permission denied"},
      {"/bin/sh", here + "/missing", "it could not enter its folder: No such file or directory"},
  };
  for (const auto& c : cases) {
    for (const bool traced : {false, true}) {
      ChildRun run;
      run.program = c.program;
      run.folder = c.folder;
      run.traced = traced;
      const std::string start = StartOf(run);
      EXPECT_NE(start.find("cannot start " + c.program + " in " + c.folder + ": " + c.expected),
                std::string::npos)
          << (traced ? "traced: " : "untraced: ") << start;
    }
  }
}

}  // namespace
