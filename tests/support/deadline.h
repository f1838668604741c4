#pragma once
// Deadlines for the tests' waits, stretched on a slow machine, and children
// ended when theirs has passed: asked first (SIGTERM), then killed.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

// TEMPORA_TIMEOUT_SCALE multiplies every deadline (2: twice as long); 1 when
// unset or not a positive number.
inline double TimeScale() {
  const char* text = std::getenv("TEMPORA_TIMEOUT_SCALE");
  if (!text || !*text) return 1;
  char* end = nullptr;
  const double scale = std::strtod(text, &end);
  return *end == '\0' && std::isfinite(scale) && scale > 0 ? scale : 1;
}

// The moment `seconds` of this machine from now.
inline std::chrono::steady_clock::time_point Deadline(double seconds) {
  return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>(seconds * TimeScale()));
}

// What is left until `end` in whole milliseconds (0 once it has passed), for poll().
inline int MillisecondsLeft(std::chrono::steady_clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  return left.count() > 0 ? int(left.count()) : 0;
}

// Polls `done` every `step` until it holds or the deadline `seconds` away has
// passed; its last answer.
template <typename Done>
bool PollUntil(double seconds, Done&& done, std::chrono::milliseconds step) {
  const auto end = Deadline(seconds);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(step);
  }
}

// Both argument orders the tests grew up with.
template <typename Done>
bool WaitUntil(double seconds, Done done) {
  return PollUntil(seconds, done, std::chrono::milliseconds(50));
}
inline bool WaitUntil(const std::function<bool()>& done, double seconds) {
  return PollUntil(seconds, done, std::chrono::milliseconds(20));
}

// True once the child `pid` has been reaped, its wait status in `status`
// (-1 when it is no child of ours, or was reaped already).
inline bool Reaped(pid_t pid, int& status) {
  int s = 0;
  const pid_t answer = waitpid(pid, &s, WNOHANG);
  if (answer == pid) status = s;
  else if (answer < 0 && errno != EINTR) status = -1;
  else return false;
  return true;
}

// Ends a child with `signal`, gives it `seconds` to go, then kills it: its wait
// status (-1 when it is no child of ours). After SIGKILL the last wait is bounded.
inline int StopProcess(pid_t pid, double seconds = 5, int signal = SIGTERM) {
  if (pid <= 0) return -1;
  int status = -1;
  kill(pid, signal);
  if (PollUntil(seconds, [&] { return Reaped(pid, status); }, std::chrono::milliseconds(10))) return status;
  kill(pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

// Waits `seconds` for a child to end by itself: its wait status, or -1 when it
// had not by then (it is stopped) or is no child of ours.
inline int WaitForProcess(pid_t pid, double seconds) {
  if (pid <= 0) return -1;
  int status = -1;
  if (PollUntil(seconds, [&] { return Reaped(pid, status); }, std::chrono::milliseconds(10))) return status;
  StopProcess(pid);
  return -1;
}
