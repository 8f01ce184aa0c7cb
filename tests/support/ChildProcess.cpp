#include "support/ChildProcess.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

struct CallKind {
  long number;
  const char* name;
  int pathArgument;  // index of the path argument, -1 when there is none
};

// The calls a conversion run makes, by name, with the argument that names a
// file; any other call is reported by number.
const CallKind kCallKinds[] = {
    {SYS_openat, "openat", 1},
    {SYS_newfstatat, "newfstatat", 1},
    {SYS_unlinkat, "unlinkat", 1},
    {SYS_renameat2, "renameat2", 1},
    {SYS_chdir, "chdir", 0},
    {SYS_fchdir, "fchdir", -1},
    {SYS_read, "read", -1},
    {SYS_write, "write", -1},
    {SYS_close, "close", -1},
    {SYS_fsync, "fsync", -1},
    {SYS_fdatasync, "fdatasync", -1},
    {SYS_sync_file_range, "sync_file_range", -1},
    {SYS_getdents64, "getdents64", -1},
    {SYS_getcwd, "getcwd", -1},
    {SYS_fchmod, "fchmod", -1},
    {SYS_fchown, "fchown", -1},
    {SYS_fstat, "fstat", -1},
    {SYS_pipe2, "pipe2", -1},
    {SYS_linkat, "linkat", 1},
    {SYS_inotify_init1, "inotify_init1", -1},
    {SYS_inotify_add_watch, "inotify_add_watch", 1},
    {SYS_inotify_rm_watch, "inotify_rm_watch", -1},
    {SYS_exit_group, "exit_group", -1},
#ifdef SYS_renameat
    {SYS_renameat, "renameat", 1},
#endif
#ifdef SYS_open
    {SYS_open, "open", 0},
#endif
#ifdef SYS_stat
    {SYS_stat, "stat", 0},
#endif
#ifdef SYS_lstat
    {SYS_lstat, "lstat", 0},
#endif
#ifdef SYS_unlink
    {SYS_unlink, "unlink", 0},
#endif
#ifdef SYS_link
    {SYS_link, "link", 0},
#endif
#ifdef SYS_rename
    {SYS_rename, "rename", 0},
#endif
};

// The exit of a child that failed before its program: a status no program
// passes to exit_group (the kernel keeps its low byte, 127).
constexpr uint32_t kAbandonedStatus = 0x5ab0007f;

// The seccomp filter of a traced child: every call stops it for the tracer
// but the exec that starts the program and the exit of a child whose exec
// failed (both made before the tracer can follow seccomp stops), and memory
// management. Such a call neither touches a file nor changes what a kill
// leaves behind, so it gets no number of its own: a kill there would leave
// what a kill at the next numbered call leaves.
// Letting it pass unseen, and stopping only at the entry of the others,
// keeps the stops of a traced run few. The filter only counts, it guards
// nothing, so it does not check the calling convention: the native one is
// the only one the program uses.
std::vector<sock_filter> TracingFilter() {
  std::vector<sock_filter> filter = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(SYS_exit_group), 0, 3),
      // The low half of exit_group's argument, on a little-endian machine.
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAbandonedStatus, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  for (const long unseen :
       {SYS_execve, SYS_mmap, SYS_munmap, SYS_mremap, SYS_mprotect, SYS_madvise, SYS_brk}) {
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(unseen), 0, 1));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  }
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
  return filter;
}

const CallKind* FindKind(uint64_t number) {
  for (const CallKind& kind : kCallKinds) {
    if (static_cast<uint64_t>(kind.number) == number) return &kind;
  }
  return nullptr;
}

// The NUL-terminated string at `address` in the stopped tracee.
std::string PeekString(pid_t pid, uint64_t address) {
  std::string text;
  constexpr size_t kLimit = 4096;
  while (text.size() < kLimit) {
    errno = 0;
    const long word = ptrace(PTRACE_PEEKDATA, pid, reinterpret_cast<void*>(address), nullptr);
    if (errno != 0) break;
    char bytes[sizeof word];
    std::memcpy(bytes, &word, sizeof word);
    for (char c : bytes) {
      if (c == '\0') return text;
      text.push_back(c);
    }
    address += sizeof word;
  }
  return text;
}

SystemCall Decode(pid_t pid, const __ptrace_syscall_info& info) {
  SystemCall call;
  const CallKind* kind = FindKind(info.seccomp.nr);
  if (kind == nullptr) {
    call.name = "syscall " + std::to_string(info.seccomp.nr);
    return call;
  }
  call.name = kind->name;
  if (kind->pathArgument >= 0) call.path = PeekString(pid, info.seccomp.args[kind->pathArgument]);
  return call;
}

// The environment for the child: ours, with leak detection off when traced.
std::vector<std::string> ChildEnvironment(bool traced) {
  std::vector<std::string> variables;
  std::string sanitizer = "ASAN_OPTIONS=";
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string text = *variable;
    if (text.rfind("ASAN_OPTIONS=", 0) == 0) {
      sanitizer = text + ":";
    } else {
      variables.push_back(text);
    }
  }
  if (traced) sanitizer += "detect_leaks=0";
  if (sanitizer.back() == ':') sanitizer.pop_back();
  if (sanitizer != "ASAN_OPTIONS=") variables.push_back(sanitizer);
  return variables;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) != pid) {
    if (errno != EINTR) Fail("waitpid");
  }
  return status;
}

// Records how the child ended, by itself or by a signal.
void Record(int status, ChildResult* result) {
  result->exited = WIFEXITED(status);
  result->exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result->signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// The steps of the child between its vfork and its exec, and the one that
// failed, with its errno.
enum StartStep { kRedirect, kEnterFolder, kAskForTracer, kForbidPrivileges, kFilter, kExec };
const char* const kStartStepNames[] = {
    "redirect its input and output", "enter its folder",           "ask to be traced",
    "forbid new privileges",         "install its seccomp filter", "exec",
};
struct StartFailure {
  int step = -1;  // -1: none failed
  int error = 0;
};

// In the child, which shares this process's memory until its exec and is
// traced by it, held in vfork until then: takes the steps to the program
// and returns the one that failed, errno saying why. Nothing here may stop
// the child for its tracer: neither a call its filter stops, nor a call of a
// function that does not return, which a sanitizer prepares with such a
// call.
StartStep StartProgram(const ChildRun& run, int input, int output, const sock_fprog& filter,
                       char* const argv[], char* const envp[]) {
  if (dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0) return kRedirect;
  if (chdir(run.folder.c_str()) != 0) return kEnterFolder;
  if (run.traced) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) return kAskForTracer;
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return kForbidPrivileges;
    if (syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) != 0) return kFilter;
  }
  execve(argv[0], argv, envp);
  return kExec;
}

// Makes the call the child is stopped at (a seccomp stop) fail with
// `error` without running: a call number of -1 skips the call, which then
// returns what the return value's register holds (see seccomp(2)).
void FailCall(pid_t pid, int error) {
#ifdef __x86_64__
  user_regs_struct registers;
  if (ptrace(PTRACE_GETREGS, pid, nullptr, &registers) != 0) Fail("PTRACE_GETREGS");
  registers.orig_rax = static_cast<unsigned long long>(-1LL);
  registers.rax = static_cast<unsigned long long>(-static_cast<long long>(error));
  if (ptrace(PTRACE_SETREGS, pid, nullptr, &registers) != 0) Fail("PTRACE_SETREGS");
#else
  (void)pid;
  (void)error;
  throw std::runtime_error("failing a system call is implemented for x86-64 only");
#endif
}

// Follows the traced child from its stop after exec to its end or the kill,
// counting its seccomp stops from the first call that names a relative path,
// acting at ChildRun::acts and failing the calls of ChildRun::lacked.
void Trace(pid_t pid, const ChildRun& run, ChildResult* result) {
  int status = WaitFor(pid);
  if (!WIFSTOPPED(status)) return Record(status, result);
  if (ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             reinterpret_cast<void*>(PTRACE_O_TRACESECCOMP | PTRACE_O_EXITKILL)) != 0) {
    Fail("PTRACE_SETOPTIONS");
  }
  int pendingSignal = 0;
  for (;;) {
    if (ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(pendingSignal)) != 0) {
      Fail("PTRACE_CONT");
    }
    pendingSignal = 0;
    status = WaitFor(pid);
    if (!WIFSTOPPED(status)) return Record(status, result);
    if (status >> 8 != (SIGTRAP | (PTRACE_EVENT_SECCOMP << 8))) {
      pendingSignal = WSTOPSIG(status);  // an ordinary signal: deliver it
      continue;
    }
    __ptrace_syscall_info info;
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) <= 0) {
      Fail("PTRACE_GET_SYSCALL_INFO");
    }
    if (info.op != PTRACE_SYSCALL_INFO_SECCOMP) throw std::runtime_error("not a seccomp stop");
    const bool counting = result->callsEntered > 0;
    SystemCall call;
    const uint64_t next = result->callsEntered + 1;
    const auto act = std::find_if(run.acts.begin(), run.acts.end(),
                                  [next](const CallAct& a) { return a.at == next; });
    if (!counting || run.keepCalls || next == run.killAt || act != run.acts.end()) {
      call = Decode(pid, info);
    }
    for (const LackedCall& lacked : run.lacked) {
      if (static_cast<uint64_t>(lacked.number) == info.seccomp.nr) FailCall(pid, lacked.error);
    }
    if (!counting && (call.path.empty() || call.path[0] == '/')) continue;  // start-up
    call.number = ++result->callsEntered;
    const bool kill = call.number == run.killAt;
    if (kill) result->killedAt = call;
    if (act != run.acts.end()) {
      result->actedAt.push_back(call);
      if (act->action) act->action(call);
      if (act->failWith != 0) FailCall(pid, act->failWith);
    }
    if (run.keepCalls) result->calls.push_back(std::move(call));
    if (kill) {
      ::kill(pid, SIGKILL);
      status = WaitFor(pid);
      result->killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      if (!result->killed) throw std::runtime_error("the kill did not end the child");
      return;
    }
  }
}

std::string ReadAll(int fd) {
  std::string text;
  if (lseek(fd, 0, SEEK_SET) != 0) Fail("lseek");
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  return text;
}

}  // namespace

std::string SystemCall::Describe() const {
  return "#" + std::to_string(number) + " " + name + (path.empty() ? "" : "(" + path + ")");
}

std::string ChildResult::Describe() const {
  if (killed) return "killed at " + killedAt.Describe();
  if (exited) return "exit status " + std::to_string(exitStatus);
  if (signal != 0) return "signal " + std::to_string(signal);
  return "no end seen";
}

ChildResult RunChild(const ChildRun& run) {
  // Everything the child needs is prepared before the vfork: the child shares
  // this process's memory until its exec and only makes system calls, but
  // for the report of a step that failed. Nothing between the vfork and the
  // exec may stop the child for its tracer, this process, which vfork holds
  // until then. vfork rather than fork: the tests that start the converter
  // for each of many kill points took twice as long with fork.
  const std::vector<std::string> environment = ChildEnvironment(run.traced);
  std::vector<char*> envp;
  for (const std::string& variable : environment)
    envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  std::vector<char*> argv = {const_cast<char*>(run.program.c_str())};
  for (const std::string& argument : run.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<sock_filter> filter = TracingFilter();
  const sock_fprog program = {static_cast<unsigned short>(filter.size()), filter.data()};

  // Output goes to an unlinked file rather than a pipe, which is read only
  // once the child has ended: a child that filled a pipe would never end.
  std::string outputName =
      (std::filesystem::temp_directory_path() / "cfg2xcf-child-output-XXXXXX").string();
  const int output = mkostemp(outputName.data(), O_CLOEXEC);
  if (output < 0) Fail("mkostemp");
  unlink(outputName.c_str());
  const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (input < 0) Fail("open /dev/null");

  volatile StartFailure failure;
  const pid_t pid = vfork();
  if (pid < 0) Fail("vfork");
  if (pid == 0) {
    failure.step = StartProgram(run, input, output, program, argv.data(), envp.data());
    failure.error = errno;
    syscall(SYS_exit_group, kAbandonedStatus);
    _exit(127);  // not reached: the filter lets that exit pass
  }
  close(input);
  if (failure.step >= 0) {
    WaitFor(pid);
    close(output);
    errno = failure.error;
    Fail("cannot start " + run.program + " in " + run.folder + ": it could not " +
         kStartStepNames[failure.step]);
  }

  ChildResult result;
  try {
    if (run.traced) {
      Trace(pid, run, &result);
    } else {
      Record(WaitFor(pid), &result);
    }
  } catch (...) {
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(output);
    throw;
  }
  result.output = ReadAll(output);
  close(output);
  return result;
}
