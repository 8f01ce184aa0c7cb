#ifndef CFG2XCF_TESTS_SUPPORT_CHILDPROCESS_H_
#define CFG2XCF_TESTS_SUPPORT_CHILDPROCESS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Starts a program in a given folder, without arguments the way the
// client's installer starts the converter, and waits for it. Optionally the program
// runs under ptrace and is killed with SIGKILL when it enters its N-th system
// call: the call is not carried out, every call before it was. Or, at the
// entry of its N-th call, the test acts while the program waits (replaces a
// file, say), and the call then runs, or fails with a chosen error without
// running; several calls may be acted at in one run. Every call of a kind
// the kernel or file system is made to lack fails likewise. Counting
// system calls instead of time makes every kill point repeatable. Memory
// management calls (mmap, munmap, mremap, mprotect, madvise, brk) are not
// counted: killing the program there leaves the same files as killing it at
// the next counted call. Counting starts at the first call that names a
// relative path, where the program's work in its folder begins, so that a
// number names the same step of that work from run to run: the calls before
// it load the program and start its runtime, and their number varies (a
// sanitizer's runtime reads /proc files in as many pieces as their length
// takes).
//
// Linux only: ptrace with a seccomp filter that stops the program at the
// calls it counts, and PTRACE_GET_SYSCALL_INFO (Linux 5.3 or later).

// One system call the program entered.
struct SystemCall {
  uint64_t number = 0;  // 1 for the first call that names a relative path
  std::string name;     // "openat", "fsync", ... or "syscall <nr>"
  std::string path;     // the path it names, if it takes one ("" otherwise)

  // "#123 rename(.cfg2xcf-0.tmp)"
  std::string Describe() const;
};

// What the test does at the entry of one counted system call, with the
// program stopped before the call.
struct CallAct {
  uint64_t at = 0;  // the counted call (1 = the first)
  // Runs first, with that call, when given.
  std::function<void(const SystemCall&)> action;
  // Then the call runs, or, when this is an errno value, it does not run
  // and returns that error.
  int failWith = 0;
};

// A system call the kernel or file system is made to lack: each of its
// calls fails with `error` without running (and is counted all the same).
struct LackedCall {
  long number = 0;  // SYS_renameat2, ...
  int error = 0;
};

struct ChildRun {
  std::string program;
  std::string folder;  // current directory of the program
  // The program's arguments; none, as the installer starts it.
  std::vector<std::string> arguments;
  // Runs the program under ptrace, counting the system calls it enters.
  bool traced = false;
  // Under ptrace: kill at the entry of this counted system call (1 = the
  // first); 0, or a number beyond the calls the program makes, lets it run
  // to its end.
  uint64_t killAt = 0;
  // Under ptrace: keep every counted call in ChildResult::calls.
  bool keepCalls = false;
  // Under ptrace: the acts, in the order of their calls.
  std::vector<CallAct> acts;
  // Under ptrace: the calls the program finds missing.
  std::vector<LackedCall> lacked;
};

struct ChildResult {
  bool killed = false;  // ended by the kill at ChildRun::killAt
  bool exited = false;  // ended by itself, with exitStatus
  int exitStatus = -1;
  int signal = 0;                   // ended by any other signal
  std::string output;               // everything it wrote to stdout and stderr
  uint64_t callsEntered = 0;        // counted calls, under ptrace
  SystemCall killedAt;              // when killed
  std::vector<SystemCall> actedAt;  // the calls of ChildRun::acts reached, in order
  std::vector<SystemCall> calls;    // with keepCalls

  // "exit status 0", "killed at #12 openat(jarvui.cfg)", "signal 6"
  std::string Describe() const;
};

// Runs the program as described; throws std::runtime_error when it cannot be
// traced, or started: the message names the step before the program that
// failed (entering the folder, the exec, ...) and why. Under ptrace
// LeakSanitizer cannot stop the world, so leak detection is switched off for
// traced runs only.
ChildResult RunChild(const ChildRun& run);

#endif  // CFG2XCF_TESTS_SUPPORT_CHILDPROCESS_H_
