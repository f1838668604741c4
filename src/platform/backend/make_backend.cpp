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

std::unique_ptr<Backend> MakeHeadless(const BackendSetup& setup, std::string& error) {
  auto backend = std::make_unique<HeadlessBackend>();
  auto clock = std::make_shared<ScriptedClock>(setup.startDate, setup.startTime, setup.frameStep);
  SetTimeSource(clock);
  int64_t frames = 100;
  if (setup.frames) frames = *setup.frames;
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

}  // namespace

// The browser build has the web backend where the desktop has SDL. On
// Wayland the layer shell's overlay beats a full-screen window: above every
// window, on every output, with the keyboard held; where the compositor has
// none (GNOME) SDL's window is what there is.
std::string DefaultBackendName() {
#ifdef __EMSCRIPTEN__
  return "web";
#else
#ifdef TEMPORA_WAYLAND
  if (WaylandLayerShellOffered()) return "wayland";
#endif
  return "sdl";
#endif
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
#ifdef __EMSCRIPTEN__
  return "web or headless";
#elif defined(TEMPORA_WAYLAND)
  return "sdl, wayland or headless";
#else
  return "sdl or headless";
#endif
}

bool BackendNamed(const std::string& name) {
#ifdef __EMSCRIPTEN__
  return name == "web" || name == "headless";
#elif defined(TEMPORA_WAYLAND)
  return name == "sdl" || name == "wayland" || name == "headless";
#else
  return name == "sdl" || name == "headless";
#endif
}

std::unique_ptr<Backend> MakeBackend(const BackendSetup& setup, std::string& error) {
#ifdef __EMSCRIPTEN__
  if (setup.name == "web") return std::make_unique<WebBackend>();
#else
  if (setup.name == "sdl") return std::make_unique<SdlBackend>(setup.copyArguments);
  if (setup.name == "host") return std::make_unique<HostBackend>(setup.hostWindow);
#endif
#ifdef TEMPORA_WAYLAND
  if (setup.name == "wayland") return std::make_unique<WaylandBackend>(setup.copyArguments, setup.waylandOutput);
#endif
  if (setup.name == "headless") return MakeHeadless(setup, error);
  error = "no backend \"" + setup.name + "\"";
  return nullptr;
}
