// Compiled into every program of the web build. Emscripten's runtime starts
// with a umask of 0777, so every file the program writes would get mode 0 (on
// the page unreadable, under node a file nobody but root can read); a program
// started from a shell has 022.
#include <sys/stat.h>

namespace {
const bool shellUmask = (umask(022), true);
}  // namespace
