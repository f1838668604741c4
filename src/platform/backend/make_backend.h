#pragma once
// The one call that makes the run's backend from the command line's choices,
// given as plain data: nothing above the platform names a backend type.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/copy_options.h"
#include "platform/backend/monitors.h"
#include "platform/kernel/systime.h"

// The backends of this build that --backend names, as a phrase: "sdl,
// wayland or headless" (the web: "web or headless"); whether `name` is one.
std::string BackendNames();
bool BackendNamed(const std::string& name);
// The one a run takes when none is named: wayland where the compositor offers
// the layer shell, else sdl (the web: web).
std::string DefaultBackendName();
// The display the backend `name` would draw on, for the single-instance lock:
// "x11-:0" (the X display, its screens one), "wayland-wayland-1" (the Wayland
// display); "" where it draws on none of the desktop's (headless, a host's
// window, the page) or no display is named.
std::string BackendDisplay(const std::string& name);

struct BackendSetup {
  std::string name = DefaultBackendName();  // one of BackendNames(), or "host" (host mode)

  // The host's window: the one a screen-saver host made to draw into; 0 the root window.
  unsigned long hostWindow = 0;
  // Host mode on Wayland (name "wayland"): the output a saver's copy covers,
  // by its name; empty for a saver of its own.
  std::string waylandOutput;

  // A headless run: every read of the time goes to its scripted clock, which
  // starts at startDate/startTime and moves frameStep hundredths per frame.
  DateOfDay startDate{2026, 1, 1, 0};
  TimeOfDay startTime{12, 0, 0, 0};
  int frameStep = 1;
  // Its length: frames, or seconds of scripted time; 100 frames when neither is given.
  std::optional<int64_t> frames;
  std::optional<double> duration;
  std::string input;             // the input script's file; empty: no input
  std::string png, stateDump;    // what EndRun writes; empty: nothing
  // Several monitors: the first runs here, each other in a run of its own
  // whose picture and state EndRun puts beside this one's.
  std::vector<MonitorRect> monitors;

  // The command line of a copy of the program: a saver's on each monitor but
  // its own, a headless layout's run of each monitor but the first. The shell
  // sets it: it knows the options' spellings.
  CopyArguments copyArguments;
};

// The backend ready to Open; nullptr with the fault in `error` (an unknown
// name, a length that cannot be had, an input script that cannot be read).
std::unique_ptr<Backend> MakeBackend(const BackendSetup& setup, std::string& error);
