// A copy of the program started for real: the copies here are this test
// program again, told by a variable what to do before any test runs.
#include "platform/kernel/copy_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/deadline.h"
#include "support/temp_files.h"

extern char** environ;

namespace {

// "echo:FILE": writes its command line and its TEMPORA_COPY_ variables to FILE;
// "wait": waits for a signal to end it (SIGALRM at the latest).
const bool ActsAsCopy = [] {
  const char* role = std::getenv("TEMPORA_COPY_TEST");
  if (!role) return false;
  const std::string what = role;
  if (what == "wait") {
    alarm(60);  // a copy nothing ends fails its test instead of hanging it
    for (;;) pause();
  }
  if (what.rfind("echo:", 0) == 0) {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("TEMPORA_COPY_", 0) == 0) out << '\n' << *e;
    std::ofstream(what.substr(5), std::ios::binary) << out.str();
    _exit(0);
  }
  _exit(3);
}();

// The exit code of a process, or -1 when a signal ended it or it had not
// ended within `seconds`.
int ExitCode(pid_t pid, double seconds = 30) {
  const int status = WaitForProcess(pid, seconds);
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProgramCopy, GetsItsArgumentsAndEnvironment) {
  TempDir dir;
  setenv("TEMPORA_COPY_KEPT", "ours", 1);
  setenv("TEMPORA_COPY_REPLACED", "ours", 1);
  ProgramCopy copy;
  copy.arguments = {"--size=64x48", "two words", ""};
  copy.environment = {"TEMPORA_COPY_REPLACED=theirs", "TEMPORA_COPY_TEST=echo:" + dir / "echo"};
  std::string error;
  const pid_t pid = StartProgramCopy(copy, error);
  unsetenv("TEMPORA_COPY_KEPT");
  unsetenv("TEMPORA_COPY_REPLACED");
  ASSERT_GT(pid, 0) << error;
  EXPECT_EQ(ExitCode(pid), 0);
  // The program's name first; ours inherited, the copy's own after them, in
  // place of ours of the same name.
  const std::string cmdline("tempora\0--size=64x48\0two words\0\0", 32);
  EXPECT_EQ(ReadFile(dir / "echo"), cmdline + "\nTEMPORA_COPY_KEPT=ours\nTEMPORA_COPY_REPLACED=theirs"
                                              "\nTEMPORA_COPY_TEST=echo:" + dir / "echo");
}

// The signal that ended a copy whose parent exited once it had started it:
// a process of the test's, the copy's subreaper, reaps it and answers that.
int SignalEndingOrphanedCopy(bool endWithParent) {
  const pid_t keeper = fork();
  if (keeper == 0) {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    int told[2];
    if (pipe(told) != 0) _exit(101);
    const pid_t parent = fork();
    if (parent == 0) {
      ProgramCopy copy;
      copy.environment = {"TEMPORA_COPY_TEST=wait"};
      copy.endWithParent = endWithParent;
      std::string error;
      const pid_t pid = StartProgramCopy(copy, error);
      _exit(write(told[1], &pid, sizeof pid) == ssize_t(sizeof pid) && pid > 0 ? 0 : 102);
    }
    pid_t pid = -1;
    if (read(told[0], &pid, sizeof pid) != ssize_t(sizeof pid) || ExitCode(parent, 10) != 0) _exit(103);
    // Left running, it is ended here.
    if (!endWithParent) kill(pid, SIGKILL);
    // A copy still there at the deadline was not ended by either: the test's own SIGTERM must not count.
    const int status = WaitForProcess(pid, 10);
    _exit(status >= 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 104);
  }
  return ExitCode(keeper);
}

TEST(ProgramCopy, EndsWithItsParentWhenAsked) {
  EXPECT_EQ(SignalEndingOrphanedCopy(true), SIGTERM) << "asked: the kernel's SIGTERM";
  EXPECT_EQ(SignalEndingOrphanedCopy(false), SIGKILL) << "not asked: running until killed";
}

TEST(ProgramCopy, ACopyThatCannotRunSaysWhy) {
  // No single argument may exceed 32 pages (128 KiB): exec refuses it.
  ProgramCopy copy;
  copy.arguments = {std::string(200000, 'x')};
  std::string error;
  EXPECT_EQ(StartProgramCopy(copy, error), -1);
  EXPECT_EQ(error, "Argument list too long");
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "the child that failed is reaped";
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
