#pragma once
// The saver's copies on the monitors it does not draw on itself: the program
// again, in host mode, drawing into a window the saver made on that monitor.
// They end with the saver: asked to on its way out, killed by the kernel when
// it dies (and, in any case, when its windows go with its X connection).
#include <sys/types.h>

#include <utility>
#include <vector>

#include "platform/backend/copy_options.h"

class MonitorCopies {
 public:
  // `arguments` writes a copy's command line; none: no copy can be started.
  explicit MonitorCopies(CopyArguments arguments = {}) : arguments_(std::move(arguments)) {}
  ~MonitorCopies() { EndAll(); }
  MonitorCopies(const MonitorCopies&) = delete;
  MonitorCopies& operator=(const MonitorCopies&) = delete;

  // Starts a copy drawing into `window` at `scale`; false, having said why,
  // when it cannot. Copies started one after another begin at least a
  // hundredth of a second apart, so each seeds its own clock from a time of
  // day of its own.
  bool Start(unsigned long window, int scale);
  // The same with the copy's options as given (a Wayland output's copy).
  bool Start(CopyOptions options);
  // SIGTERM to each, then waits for them (SIGKILL to any that lingers).
  void EndAll();
  // The copies that ended since the last call, each with its wait status;
  // they are no longer among the processes.
  std::vector<std::pair<pid_t, int>> TakeEnded();
  const std::vector<pid_t>& Processes() const { return pids_; }

 private:
  CopyArguments arguments_;
  std::vector<pid_t> pids_;
};
