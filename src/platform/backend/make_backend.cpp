#include "platform/backend/make_backend.h"

#include <cstdlib>

#include "platform/backend/headless/headless_backend.h"
#ifdef __EMSCRIPTEN__
#include "platform/backend/web/web_backend.h"
#else
#include "platform/backend/host/host_backend.h"
#include "platform/backend/sdl/sdl_backend.h"
#endif
#ifdef TEMPORA_WAYLAND
#include "platform/backend/wayland/wayland_backend.h"
#endif

namespace {

using Maker = std::unique_ptr<Backend> (*)(const BackendSetup&, std::string&);

// Null with the cause in error when the settings do not fit together or the input cannot be
// loaded.
std::unique_ptr<Backend> MakeHeadless(const BackendSetup& setup, std::string& error) {
  auto backend = std::make_unique<HeadlessBackend>();
  // One scripted clock serves both as the program's time source and as the backend's clock.
  auto clock = std::make_shared<ScriptedClock>(setup.startDate, setup.startTime, setup.frameStep);
  SetTimeSource(clock);
  int64_t frames = 100;
  if (setup.frames) frames = *setup.frames;
  // A duration overrides a frame count. It is turned into hundredths, divided by the step and
  // rounded: 10 at step 3 gives 333.3, so 333 frames. A step of 0 never gets there and would
  // divide by zero.
  if (setup.duration) {
    if (setup.frameStep == 0) {
      error = "--duration needs a --frame-step above 0";
      return nullptr;
    }
    frames = int64_t(*setup.duration * 100 / setup.frameStep + 0.5);
  }
  backend->SetClock(std::move(clock));
  backend->SetFrameLimit(frames);
  if (!setup.input.empty()) {
    error = backend->LoadInput(setup.input);
    if (!error.empty()) return nullptr;
  }
  backend->SetResultFiles(setup.png, setup.stateDump);
  // The other monitors get the same start and step as this run, and the same result paths.
  if (!setup.monitors.empty()) {
    MonitorRunSetup runs;
    runs.layout = setup.monitors;
    runs.startDate = setup.startDate;
    runs.startTime = setup.startTime;
    runs.frameStep = setup.frameStep;
    runs.copyArguments = setup.copyArguments;
    runs.png = setup.png;
    runs.stateDump = setup.stateDump;
    backend->SetMonitorRuns(std::move(runs));
  }
  return backend;
}

// A backend of the other platform, or one this build leaves out.
constexpr Maker NotBuilt = nullptr;

#ifdef __EMSCRIPTEN__
std::unique_ptr<Backend> MakeWeb(const BackendSetup&, std::string&) { return std::make_unique<WebBackend>(); }
constexpr Maker MakeSdl = NotBuilt, MakeHost = NotBuilt;
#else
std::unique_ptr<Backend> MakeSdl(const BackendSetup& setup, std::string&) {
  return std::make_unique<SdlBackend>(setup.copyArguments);
}
std::unique_ptr<Backend> MakeHost(const BackendSetup& setup, std::string&) {
  return std::make_unique<HostBackend>(setup.hostWindow);
}
constexpr Maker MakeWeb = NotBuilt;
#endif
#ifdef TEMPORA_WAYLAND
std::unique_ptr<Backend> MakeWayland(const BackendSetup& setup, std::string&) {
  return std::make_unique<WaylandBackend>(setup.copyArguments, setup.waylandOutput);
}
// On Wayland the layer shell's overlay beats a full-screen window: above every
// window, on every output, with the keyboard held; where the compositor has
// none (GNOME) SDL's window is what there is.
bool WaylandPreferred() { return WaylandLayerShellOffered(); }
#else
constexpr Maker MakeWayland = NotBuilt;
constexpr bool (*WaylandPreferred)() = nullptr;
#endif

struct BackendRow {
  const char* name;
  bool named;              // chosen by --backend; host mode's is chosen by --root and --window-id
  Maker make;              // nullptr: not built in
  bool (*preferred)();     // taken when none is named, when it says so; nullptr: after those
};

// --backend lists them in this order; the browser build has the web backend
// where the desktop has SDL.
const BackendRow Backends[] = {
    {"sdl", true, MakeSdl, nullptr},
    {"wayland", true, MakeWayland, WaylandPreferred},
    {"web", true, MakeWeb, nullptr},
    {"headless", true, MakeHeadless, nullptr},
    {"host", false, MakeHost, nullptr},
};

// The backends of this build that --backend names.
std::vector<const BackendRow*> NamedBackends() {
  std::vector<const BackendRow*> named;
  for (const BackendRow& row : Backends)
    if (row.named && row.make) named.push_back(&row);
  return named;
}

}  // namespace

std::string DefaultBackendName() {
  for (const BackendRow& row : Backends)
    if (row.make && row.preferred && row.preferred()) return row.name;
  return NamedBackends().front()->name;
}

std::string BackendDisplay(const std::string& name) {
  auto variable = [](const char* v) {
    const char* value = std::getenv(v);
    return std::string(value ? value : "");
  };
  auto wayland = [&] {
    const std::string display = variable("WAYLAND_DISPLAY");
    return "wayland-" + (display.empty() ? std::string("wayland-0") : display);
  };
  if (name == "wayland") return wayland();
  if (name != "sdl") return "";
  // SDL takes X where there is a DISPLAY, unless asked for Wayland; without
  // one, Wayland.
  if (variable("SDL_VIDEODRIVER") == "wayland") return wayland();
  std::string x = variable("DISPLAY");
  if (x.empty()) return variable("WAYLAND_DISPLAY").empty() ? "" : wayland();
  // :0 and :0.0 are one display, whose every screen the saver covers.
  const size_t colon = x.rfind(':');
  if (const size_t dot = x.find('.', colon == std::string::npos ? 0 : colon);
      colon != std::string::npos && dot != std::string::npos)
    x.erase(dot);
  return "x11-" + x;
}

std::string BackendNames() {
  const std::vector<const BackendRow*> named = NamedBackends();
  std::string names;
  for (size_t i = 0; i < named.size(); ++i)
    names += (i == 0 ? "" : i + 1 == named.size() ? " or " : ", ") + std::string(named[i]->name);
  return names;
}

bool BackendNamed(const std::string& name) {
  for (const BackendRow* row : NamedBackends())
    if (name == row->name) return true;
  return false;
}

std::unique_ptr<Backend> MakeBackend(const BackendSetup& setup, std::string& error) {
  for (const BackendRow& row : Backends)
    if (row.make && setup.name == row.name) return row.make(setup, error);
  error = "no backend \"" + setup.name + "\"";
  return nullptr;
}
