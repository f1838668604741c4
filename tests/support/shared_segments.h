#pragma once
// The System V shared segments a process has attached, as the kernel maps
// them: what a picture held in shared memory costs it.
#include <sys/types.h>

#include <fstream>
#include <string>
#include <vector>

// Their sizes in bytes, for process `pid` (0: this one).
inline std::vector<size_t> SharedSegments(pid_t pid = 0) {
  std::vector<size_t> sizes;
  std::ifstream maps(pid > 0 ? "/proc/" + std::to_string(pid) + "/maps" : std::string("/proc/self/maps"));
  for (std::string line; std::getline(maps, line);) {
    if (line.find("/SYSV") == std::string::npos) continue;
    const size_t dash = line.find('-'), space = line.find(' ');
    sizes.push_back(std::stoul(line.substr(dash + 1, space - dash - 1), nullptr, 16) -
                    std::stoul(line.substr(0, dash), nullptr, 16));
  }
  return sizes;
}
