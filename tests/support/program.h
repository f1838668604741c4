#pragma once
// Runs the tempora program as a process: its exit code, what it printed, and
// the files a test gives it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/deadline.h"
#include "support/temp_files.h"

inline std::string TemporaBinary() {
  if (const char* p = std::getenv("TEMPORA_BINARY"); p && *p) return p;
  return "build/tempora";
}

struct ProgramRun {
  int exitCode = -1;  // -1: killed by a signal or timed out
  std::string output;  // stdout and stderr
};

class Program {
 public:
  // Starts the program with these arguments; extra environment as NAME=VALUE.
  Program(const std::vector<std::string>& args, const std::vector<std::string>& env,
          const std::string& outputFile) {
    pid_ = fork();
    if (pid_ == 0) {
      // A compositor of the session running the tests is none of theirs: with
      // the layer shell it would be the saver's default display.
      unsetenv("WAYLAND_DISPLAY");
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      dup2(out, 2);
      const int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
      std::vector<char*> argv;
      std::string binary = TemporaBinary();
      argv.push_back(binary.data());
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(binary.c_str(), argv.data());
      _exit(127);
    }
  }
  ~Program() {
    if (pid_ > 0 && !done_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The exit code, or -1 when it did not end within the time (it is then
  // stopped: SIGTERM, then SIGKILL).
  int Wait(double seconds) {
    if (!done_) status_ = WaitForProcess(pid_, seconds);
    done_ = true;
    return status_ >= 0 && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }
  // Found ended, it is reaped here: Wait then answers how it ended.
  bool Running() {
    if (done_) return false;
    done_ = Reaped(pid_, status_);
    return !done_;
  }
  // Never to a process reaped already: its number may be another's by now.
  void Signal(int sig) {
    if (!done_) kill(pid_, sig);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool done_ = false;
  int status_ = -1;  // as waitpid gives it, once done
};

// Runs to the end (at most `seconds`) in its own runtime directory, so
// parallel tests never meet each other's instance lock.
inline ProgramRun RunTempora(const TempDir& dir, const std::vector<std::string>& args,
                             double seconds = 120, std::vector<std::string> env = {}) {
  env.push_back("XDG_RUNTIME_DIR=" + dir.path());
  env.push_back("XDG_CONFIG_HOME=" + dir.path());
  const std::string out = dir / "output.txt";
  Program p(args, env, out);
  ProgramRun run;
  run.exitCode = p.Wait(seconds);
  run.output = ReadFile(out);
  return run;
}
