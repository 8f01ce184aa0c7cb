/* Runs a program once, the way the client's installer starts the converter,
 * and prints what the run cost: "<wall-clock microseconds> <peak resident
 * KiB>". The peak comes from getrusage(RUSAGE_CHILDREN), which reports the
 * largest peak of the children waited for, including what a child inherited
 * from its parent at fork. This launcher is small and has no other child, so
 * the figure is the program's own; started from a large interpreter instead,
 * the program would report the interpreter's peak.
 *
 * Usage: MeasuredRun FOLDER PROGRAM [ARGUMENT...]
 *   FOLDER is the program's current directory; PROGRAM is looked up in PATH
 *   when it has no slash. Standard input and output are the launcher's.
 *   The exit status is 0 when the program exited with status 0, else 1. */
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long NowMicroseconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s FOLDER PROGRAM [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  fflush(stdout);
  const long long started = NowMicroseconds();
  const pid_t child = fork();
  if (child < 0) {
    perror("fork");
    return 1;
  }
  if (child == 0) {
    if (chdir(argv[1]) != 0) {
      fprintf(stderr, "cannot enter %s: %s\n", argv[1], strerror(errno));
      _exit(127);
    }
    execvp(argv[2], argv + 2);
    fprintf(stderr, "cannot start %s: %s\n", argv[2], strerror(errno));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      perror("waitpid");
      return 1;
    }
  }
  const long long elapsed = NowMicroseconds() - started;
  struct rusage usage;
  if (getrusage(RUSAGE_CHILDREN, &usage) != 0) {
    perror("getrusage");
    return 1;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "%s ended with %s %d\n", argv[2], WIFEXITED(status) ? "status" : "signal",
            WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
    return 1;
  }
  printf("%lld %ld\n", elapsed, usage.ru_maxrss);
  return 0;
}
