#pragma once
// The command line: this port's -- options first, then the mode word. Every
// option is a row of the table in shell/option_table.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/make_backend.h"
#include "shell/option_values.h"

enum class RunMode { Saver, Configure };

// The copied part: depth (0: the display's own, headless 24), the first
// pattern (0: random) and the presentations a second (15, 30 or 60; 0: the
// default, 30), which a monitor's copy runs with too.
struct Options : CopiedOptions {
  // The backend's part, as MakeBackend takes it: which backend, the host's
  // window, a headless run's clock, length, input, results and monitors, and
  // the command line of the copies it starts.
  BackendSetup backend;
  bool windowed = false;
  int width = 0, height = 0;  // 0: the display's own size (headless: 640x480)
  std::string ini;            // empty: the default settings file
  int scale = 0;              // pixels a logical pixel takes each way; 0: the desktop's (auto)
  int monitor = -1;           // the one monitor a single window goes to; -1: the saver covers all
  std::string monitorName;    // or that monitor by its name (a Wayland output's)
  // Host mode: drawing into a window a screen-saver host made (--root, --window-id).
  bool host = false;
  bool help = false, version = false;
  bool setupXscreensaver = false;  // add Tempora to ~/.xscreensaver, and nothing else
  bool selectXscreensaver = false;  // --select with it: and make it the daemon's one saver
  std::string passwordSource;  // --password-source: "login" or "classic" written, and nothing else
  // What is left once the options are taken out, joined by spaces.
  std::string rest;
};

// Empty on success; otherwise the message naming the option at fault.
// `hostWindowVariable` is XSCREENSAVER_WINDOW's value (nullptr when unset),
// the window --root draws into.
std::string ParseOptions(const std::vector<std::string>& args, Options& options,
                         const char* hostWindowVariable = nullptr);

// The backend's options the command line gives, whatever the mode: the
// depth, scale, monitor, rate, and the window's size and kind as asked.
BackendOptions BackendOptionsGiven(const Options& options);

// The command line of a copy of the program, after its name: the words
// ParseOptions reads back as `copy`. ParseOptions gives the backend this, with
// the run's own copied options, to write the copies it starts.
std::vector<std::string> CopyCommandLine(const CopyOptions& copy);

// The first word of a command line: leading characters of code 32 or less
// skipped, then everything up to the next such character.
std::string FirstParameter(const std::string& commandLine);
// A first word containing "c" or "C" configures; anything else runs the saver.
RunMode ChooseMode(const std::string& commandLine);

std::string HelpText();
