#include "platform/backend/monitor_copies.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/report.h"

bool MonitorCopies::Start(unsigned long window, const std::vector<std::string>& options) {
  if (!pids_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(11));
  char id[32];
  std::snprintf(id, sizeof id, "--window-id=0x%lx", window);
  std::vector<std::string> args = {"tempora", id};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    ReportFailure(nullptr, "cannot start the clock of another monitor: %s", std::strerror(errno));
    return false;
  }
  if (pid == 0) {
    // Never outlive the saver, even one that crashed before we got here.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(0);
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  pids_.push_back(pid);
  return true;
}

void MonitorCopies::EndAll() {
  for (pid_t pid : pids_) kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (pid_t pid : pids_) {
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  pids_.clear();
}
