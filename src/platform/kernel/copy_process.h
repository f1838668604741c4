#pragma once
// Starting a copy of this program: /proc/self/exe again, so the copy is the
// very build running now, whatever path or name started it.
#include <sys/types.h>

#include <string>
#include <vector>

struct ProgramCopy {
  std::vector<std::string> arguments;  // after the program's name
  // NAME=VALUE, each in place of ours of that name; the rest of ours is inherited.
  std::vector<std::string> environment;
  // SIGTERM to the copy when the thread that started it ends, so that it never
  // outlives its run, not even one that crashed.
  bool endWithParent = false;
};

// The copy's process, once it runs the program; -1 with the cause in `error`
// when it cannot be started or the program cannot be run.
pid_t StartProgramCopy(const ProgramCopy& copy, std::string& error);
