#include "platform/backend/x11/x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/report.h"

namespace {

std::set<unsigned long> ownWindows;
std::map<int, std::string> extensionNames;  // by major opcode
std::set<std::pair<int, int>> reported;     // error code, request code
bool absorbed = false;

// Requests that only read a window: one that went away since is another client's doing.
bool OnlyReads(int request) {
  switch (request) {
    case X_GetWindowAttributes:
    case X_GetGeometry:
    case X_QueryTree:
    case X_GetProperty:
    case X_ListProperties:
    case X_TranslateCoords:
    case X_QueryPointer:
      return true;
    default:
      return false;
  }
}

bool IsRace(const XErrorEvent& e) {
  const bool gone = e.error_code == BadWindow || e.error_code == BadDrawable;
  if (gone || e.error_code == BadMatch)
    if (ownWindows.count(e.resourceid)) return true;
  if (gone && OnlyReads(e.request_code)) return true;
  // Focus asked for on one of our windows just unmapped (the only focus we ask for).
  return e.error_code == BadMatch && e.request_code == X_SetInputFocus;
}

std::string RequestName(::Display* display, const XErrorEvent& e) {
  char text[128] = "";
  if (e.request_code < 128) {
    const std::string number = std::to_string(e.request_code);
    XGetErrorDatabaseText(display, "XRequest", number.c_str(), number.c_str(), text, sizeof text);
    return text;
  }
  const auto known = extensionNames.find(e.request_code);
  const std::string extension =
      known != extensionNames.end() ? known->second : "extension " + std::to_string(e.request_code);
  const std::string name = extension + "." + std::to_string(e.minor_code);
  XGetErrorDatabaseText(display, "XRequest", name.c_str(), name.c_str(), text, sizeof text);
  return text;
}

int OnXError(::Display* display, XErrorEvent* e) {
  if (IsRace(*e)) {
    absorbed = true;
    return 0;
  }
  // A client that keeps causing one would fill the log: each kind is said once.
  if (!reported.insert({e->error_code, e->request_code}).second) return 0;
  char error[128] = "";
  XGetErrorText(display, e->error_code, error, sizeof error);
  // The error's name without Xlib's explanation in brackets.
  std::string name = error;
  if (const size_t bracket = name.find(" ("); bracket != std::string::npos) name.resize(bracket);
  ReportFailure(nullptr, "X error %s on %s (resource 0x%lx); going on", name.c_str(),
                RequestName(display, *e).c_str(), e->resourceid);
  return 0;
}

}  // namespace

void InstallXErrorHandler(_XDisplay* display) {
  // Named now: the handler may not ask the server anything.
  int count = 0;
  if (char** names = XListExtensions(display, &count)) {
    for (int i = 0; i < count; ++i) {
      int major = 0, event = 0, error = 0;
      if (XQueryExtension(display, names[i], &major, &event, &error)) extensionNames[major] = names[i];
    }
    XFreeExtensionList(names);
  }
  XSetErrorHandler(OnXError);
}

void CountAsOwnWindow(unsigned long window) { ownWindows.insert(window); }

bool TakeAbsorbedXError() { return std::exchange(absorbed, false); }
