#include "platform/kernel/copy_process.h"

#include <fcntl.h>
#include <signal.h>
#ifndef __EMSCRIPTEN__
#include <sys/prctl.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// Whether `variable` (NAME=VALUE) is one of those the copy is given instead.
bool Replaced(const char* variable, const std::vector<std::string>& given) {
  for (const std::string& g : given) {
    const size_t equals = g.find('=');
    if (equals != std::string::npos && std::strncmp(variable, g.c_str(), equals + 1) == 0) return true;
  }
  return false;
}

}  // namespace

pid_t StartProgramCopy(const ProgramCopy& copy, std::string& error) {
  // Everything the child uses is made before the fork: in the child of a
  // threaded process only async-signal-safe calls may follow it.
  std::string name = "tempora";
  std::vector<char*> argv = {name.data()};
  for (const std::string& a : copy.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (!Replaced(*e, copy.environment)) env.push_back(*e);
  for (const std::string& e : copy.environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);

  // The child writes why the program could not be run; a successful exec
  // closes the pipe with nothing written.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return -1;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    error = std::strerror(errno);
    close(report[0]);
    close(report[1]);
    return -1;
  }
  if (pid == 0) {
    close(report[0]);
    if (copy.endWithParent) {
#ifndef __EMSCRIPTEN__  // the browser has no processes: its fork always fails
      prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
      // A parent gone before the line above sends no signal: its copy ends here.
      if (getppid() != parent) _exit(0);
    }
    execve("/proc/self/exe", argv.data(), env.data());
    const int cause = errno;
    ssize_t ignored = write(report[1], &cause, sizeof cause);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
  int cause = 0;
  ssize_t got;
  while ((got = read(report[0], &cause, sizeof cause)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (got == ssize_t(sizeof cause)) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    error = std::strerror(cause);
    return -1;
  }
  return pid;
}
