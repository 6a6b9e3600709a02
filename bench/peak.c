/* Runs a command on the Linux side and reports the peak resident memory of one process that it starts,
 * directly or through Wine.
 *
 * Wine starts a Windows child process as an orphan (its spawn forks twice), and once that process has ended
 * its counters are gone: GetProcessMemoryInfo on an ended process gives 0 under Wine 8. So this wrapper makes
 * itself the child subreaper: every orphan below it is handed to it, and it collects each one with wait4,
 * whose rusage holds the kernel's exact peak resident size (ru_maxrss). The process to report is picked by
 * its name (the kernel's comm, at most 15 characters), read while the ended process is still a zombie.
 *
 * Usage: peak NAME COMMAND [ARG...]
 * Prints, after the command has ended, one line to stdout:  peak NAME KIB WALL_SECONDS EXIT
 * KIB is the peak of the first process called NAME, or of the direct child when NAME is "-"; 0 when no such
 * process ended. WALL_SECONDS is the direct child's wall time; EXIT its exit status. */
#define _GNU_SOURCE
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

/* The kernel's short name of a process, readable until the zombie is collected. */
static void read_comm(pid_t pid, char* comm, size_t size) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/comm", (int)pid);
  snprintf(comm, size, "?");
  FILE* f = fopen(path, "r");
  if (!f) return;
  if (fgets(comm, (int)size, f)) comm[strcspn(comm, "\n")] = 0;
  fclose(f);
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: peak NAME COMMAND [ARG...]\n");
    return 2;
  }
  const char* name = argv[1];
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    perror("peak: prctl");
    return 2;
  }
  double start = now();
  pid_t child = fork();
  if (child < 0) {
    perror("peak: fork");
    return 2;
  }
  if (child == 0) {
    execvp(argv[2], argv + 2);
    perror("peak: exec");
    _exit(127);
  }

  long found_kib = 0;
  int found = 0, child_done = 0, child_status = 0;
  double wall = 0;
  /* Collect until the direct child has ended and the named process has been seen. A named process that
   * never shows up (the command failed early) is given up on two seconds after the direct child. */
  double give_up = 0;
  for (;;) {
    siginfo_t info;
    memset(&info, 0, sizeof info);
    int options = WEXITED | WNOWAIT;
    if (child_done) options |= WNOHANG;
    if (waitid(P_ALL, 0, &info, options) != 0) {
      if (errno == EINTR) continue;
      break; /* ECHILD: nothing left below us */
    }
    if (info.si_pid == 0) { /* WNOHANG and nobody has ended yet */
      if (found || now() > give_up) break;
      usleep(2000);
      continue;
    }
    char comm[64];
    read_comm(info.si_pid, comm, sizeof comm);
    int status;
    struct rusage usage;
    if (wait4(info.si_pid, &status, 0, &usage) < 0) continue;
    if (info.si_pid == child) {
      wall = now() - start;
      child_done = 1;
      child_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      give_up = now() + 2.0;
      if (strcmp(name, "-") == 0) {
        found = 1;
        found_kib = usage.ru_maxrss;
      }
    } else if (!found && strncmp(comm, name, 15) == 0) {
      found = 1;
      found_kib = usage.ru_maxrss;
    }
    if (child_done && found) break;
  }
  printf("peak %s %ld %.6f %d\n", name, found_kib, wall, child_status);
  return 0;
}
