#pragma once
// --setup-xscreensaver: Tempora in the programs list of the X screen-saver
// daemon's ~/.xscreensaver. A user who has never saved in xscreensaver-settings
// has no such file; it is then made from the daemon's own defaults.
#include <string>

// Where the daemon's defaults are on Debian (the app-defaults of its class)
// and where it looks for its hacks before $PATH.
inline constexpr const char* XscreensaverDefaultsFile = "/etc/X11/app-defaults/XScreenSaver";
inline constexpr const char* XscreensaverHackDir = "/usr/libexec/xscreensaver";

struct XscreensaverSetup {
  std::string userFile;      // ~/.xscreensaver
  std::string defaultsFile;  // the daemon's app-defaults
  std::string command;       // the line to add, such as "tempora --root"
  bool select = false;       // also make it the daemon's one saver (mode: one)
};

struct XscreensaverSetupResult {
  bool ok = false;
  bool changed = false;   // the file was made or rewritten
  int number = 0;         // Tempora's place in the list, from 1, as -select counts
  std::string backup;     // the file as it was, when it was rewritten
  std::string message;    // what was done, or the error naming the file at fault
};

// Adds `command` at the end of the programs list, once: a list that already
// runs a program named tempora is left alone. With `select`, also sets mode
// to one and selected to Tempora's entry. Writes atomically; a file that is
// rewritten is first copied to NAME.before-tempora.
XscreensaverSetupResult SetUpXscreensaver(const XscreensaverSetup& setup);

// The line for this program at `self`: "tempora --root" when the daemon's hack
// directory leads to it, else its own path, so a build that is not installed
// is the one the daemon runs.
std::string TemporaHackCommand(const std::string& self, const std::string& hackDir);

// The user's ~/.xscreensaver as the daemon finds it: $HOME, else the password
// entry's home. Empty when there is neither.
std::string XscreensaverUserFile();

// The whole command: set up, print what was done, answer the exit code.
// `select`: Tempora the daemon's one saver too.
int RunXscreensaverSetup(bool select);
