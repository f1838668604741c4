/*
 * Starts copies of the program as child processes and keeps their pids in one list. A pid leaves
 * pids_ once waitpid has taken its end, in TakeEnded or in EndAll, so the list is what EndAll
 * still has to stop.
 */
#include "platform/backend/monitor_copies.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/kernel/copy_process.h"
#include "platform/report.h"

bool MonitorCopies::Start(unsigned long window, int scale) {
  CopyOptions options;
  options.window = window;
  options.scale = scale;
  return Start(std::move(options));
}

bool MonitorCopies::Start(CopyOptions options) {
  if (!arguments_) {
    ReportFailure(nullptr, "cannot start the clock of another monitor: no command line for it");
    return false;
  }
  // Eleven milliseconds is just over a hundredth of a second; the first copy has no other beside
  // it and starts at once.
  if (!pids_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(11));
  ProgramCopy copy;
  copy.arguments = arguments_(options);
  copy.endWithParent = true;
  std::string error;
  const pid_t pid = StartProgramCopy(copy, error);
  if (pid < 0) {
    ReportFailure(nullptr, "cannot start the clock of another monitor: %s", error.c_str());
    return false;
  }
  pids_.push_back(pid);
  return true;
}

std::vector<std::pair<pid_t, int>> MonitorCopies::TakeEnded() {
  std::vector<std::pair<pid_t, int>> ended;
  for (auto it = pids_.begin(); it != pids_.end();) {
    int status = 0;
    // With WNOHANG waitpid gives 0 while the copy runs and -1 on an error; `status` is filled only
    // when it gives the pid.
    if (waitpid(*it, &status, WNOHANG) == *it) {
      ended.emplace_back(*it, status);
      it = pids_.erase(it);
    } else {
      ++it;
    }
  }
  return ended;
}

void MonitorCopies::EndAll() {
  // All are signalled before any is waited for, so they close side by side and share one
  // two-second deadline.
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
