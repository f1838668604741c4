#pragma once
// The saver's copies on the monitors it does not draw on itself: the program
// again, in host mode, drawing into a window the saver made on that monitor.
// They end with the saver: asked to on its way out, killed by the kernel when
// it dies (and, in any case, when its windows go with its X connection).
#include <sys/types.h>

#include <string>
#include <vector>

class MonitorCopies {
 public:
  MonitorCopies() = default;
  ~MonitorCopies() { EndAll(); }
  MonitorCopies(const MonitorCopies&) = delete;
  MonitorCopies& operator=(const MonitorCopies&) = delete;

  // Starts `tempora --window-id=ID options...`; false, having said why, when it
  // cannot. Copies started one after another begin at least a hundredth of a
  // second apart, so each seeds its own clock from a time of day of its own.
  bool Start(unsigned long window, const std::vector<std::string>& options);
  // SIGTERM to each, then waits for them (SIGKILL to any that lingers).
  void EndAll();
  const std::vector<pid_t>& Processes() const { return pids_; }

 private:
  std::vector<pid_t> pids_;
};
