#include "platform/backend/wayland/wayland_backend.h"

#include <poll.h>
#include <sys/wait.h>
#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/backend/monitors.h"
#include "platform/backend/quit_signal.h"
#include "platform/backend/window_placement.h"
#include "platform/gdi/display.h"
#include "platform/report.h"
// The protocol names an argument "namespace", a word C++ keeps for itself.
#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
#include "keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h"

namespace {

// The presenter's target is XRGB8888, as the shm buffers are.
constexpr uint32_t PictureFormat = WL_SHM_FORMAT_XRGB8888 + 1;
// More boxes than this since the last commit: all of it is damaged.
constexpr size_t MaxDamageBoxes = 64;

void AddDamage(std::vector<PushRect>& damage, const std::vector<PushRect>& rects, const PushRect& whole) {
  if (!damage.empty() && damage.front() == whole) return;
  damage.insert(damage.end(), rects.begin(), rects.end());
  if (damage.size() > MaxDamageBoxes) damage.assign(1, whole);
}

// Tells the compositor the surface hides all beneath it (or nothing), so
// that it leaves what lies under an opaque one undrawn.
void SetOpaque(wl_compositor* compositor, wl_surface* surface, int width, int height, bool opaque) {
  if (!opaque) {
    wl_surface_set_opaque_region(surface, nullptr);
    return;
  }
  wl_region* region = wl_compositor_create_region(compositor);
  wl_region_add(region, 0, 0, width, height);
  wl_surface_set_opaque_region(surface, region);
  wl_region_destroy(region);
}

void RegistryGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                    uint32_t version) {
  static_cast<WaylandBackend*>(data)->AddGlobal(registry, name, interface, version);
}
void RegistryGlobalRemove(void* data, wl_registry*, uint32_t name) {
  static_cast<WaylandBackend*>(data)->RemoveGlobal(name);
}
const wl_registry_listener registryListener = {RegistryGlobal, RegistryGlobalRemove};

using Output = WaylandBackend::Output;
void OutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                    const char*, int32_t) {}
void OutputMode(void* data, wl_output*, uint32_t flags, int32_t, int32_t, int32_t refresh) {
  if (flags & WL_OUTPUT_MODE_CURRENT) static_cast<Output*>(data)->refreshMilliHz = refresh;
}
void OutputDone(void* data, wl_output*) {
  Output* output = static_cast<Output*>(data);
  output->backend->OutputDone(*output);
}
void OutputScale(void* data, wl_output*, int32_t factor) {
  static_cast<Output*>(data)->scale = std::max(1, int(factor));
}
void OutputName(void* data, wl_output*, const char* name) { static_cast<Output*>(data)->name = name; }
void OutputDescription(void*, wl_output*, const char*) {}
const wl_output_listener outputListener = {OutputGeometry, OutputMode, OutputDone,
                                           OutputScale, OutputName, OutputDescription};

void LayerConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width, uint32_t height) {
  Output* output = static_cast<Output*>(data);
  output->backend->Configure(*output, serial, int(width), int(height));
}
void LayerClosed(void* data, zwlr_layer_surface_v1*) {
  Output* output = static_cast<Output*>(data);
  output->backend->SurfaceClosed(*output);
}
const zwlr_layer_surface_v1_listener layerListener = {LayerConfigure, LayerClosed};

void FrameDoneEvent(void* data, wl_callback*, uint32_t) { static_cast<WaylandBackend*>(data)->FrameDone(); }
const wl_callback_listener frameListener = {FrameDoneEvent};

// Names the compositor that was tried.
std::string DisplayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name && *name ? name : "wayland-0";
}

// Gathers whether the layer shell is among the globals.
void ProbeGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) *static_cast<bool*>(data) = true;
}
void ProbeGlobalRemove(void*, wl_registry*, uint32_t) {}

}  // namespace

bool WaylandLayerShellOffered() {
  static const bool offered = [] {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name) return false;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return false;
    bool found = false;
    static const wl_registry_listener probe = {ProbeGlobal, ProbeGlobalRemove};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &probe, &found);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return found;
  }();
  return offered;
}

WaylandBackend::~WaylandBackend() {
  if (frame_) wl_callback_destroy(frame_);
  for (auto& output : outputs_) {
    output->buffers.clear();
    ReleaseInhibitor(*output);
    if (output->layer) zwlr_layer_surface_v1_destroy(output->layer);
    if (output->surface) wl_surface_destroy(output->surface);
    if (output->output) wl_output_destroy(output->output);
  }
  outputs_.clear();
  if (cursorSurface_) wl_surface_destroy(cursorSurface_);
  if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
  if (pointer_) wl_pointer_destroy(pointer_);
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (keyState_) xkb_state_unref(keyState_);
  if (keymap_) xkb_keymap_unref(keymap_);
  if (xkb_) xkb_context_unref(xkb_);
  if (seat_) wl_seat_destroy(seat_);
  if (layerShell_) zwlr_layer_shell_v1_destroy(layerShell_);
  if (shortcutsInhibit_) zwp_keyboard_shortcuts_inhibit_manager_v1_destroy(shortcutsInhibit_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  if (display_) {
    wl_display_flush(display_);
    wl_display_disconnect(display_);
  }
}

bool WaylandBackend::Open(const BackendOptions& options, std::string& error) {
  display_ = wl_display_connect(nullptr);
  if (!display_) {
    error = "cannot reach the Wayland compositor (WAYLAND_DISPLAY=" + DisplayName() + ")";
    return false;
  }
  xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &registryListener, this);
  // The globals, then what the outputs and the seat tell of themselves.
  wl_display_roundtrip(display_);
  wl_display_roundtrip(display_);
  if (!compositor_ || !shm_) {
    error = "the Wayland compositor (WAYLAND_DISPLAY=" + DisplayName() + ") offers no " +
            (compositor_ ? "shared memory (wl_shm)" : "compositor (wl_compositor version 4)");
    return false;
  }
  if (!layerShell_) {
    error = "the Wayland compositor (WAYLAND_DISPLAY=" + DisplayName() +
            ") offers no layer shell (zwlr_layer_shell_v1); --backend=sdl shows a full-screen window";
    return false;
  }
  if (outputs_.empty()) {
    error = "the Wayland compositor (WAYLAND_DISPLAY=" + DisplayName() + ") has no output";
    return false;
  }
  if (IsCopy()) {
    auto it = std::find_if(outputs_.begin(), outputs_.end(),
                           [&](const auto& output) { return output->name == copyOutput_; });
    if (it == outputs_.end()) {
      error = "the Wayland compositor (WAYLAND_DISPLAY=" + DisplayName() + ") has no output " + copyOutput_;
      return false;
    }
    (*it)->drawn = true;
  } else if (!options.monitorName.empty()) {
    auto it = std::find_if(outputs_.begin(), outputs_.end(),
                           [&](const auto& output) { return output->name == options.monitorName; });
    if (it == outputs_.end()) {
      std::string names;
      for (const auto& output : outputs_) names += (names.empty() ? "" : ", ") + output->name;
      error = "the Wayland compositor (WAYLAND_DISPLAY=" + DisplayName() + ") has no output " +
              options.monitorName + " (its outputs: " + names + ")";
      return false;
    }
    (*it)->drawn = true;
  } else {
    if (error = CheckMonitorChoice(options.monitor, outputs_.size()); !error.empty()) return false;
    outputs_[options.monitor >= 0 ? size_t(options.monitor) : 0]->drawn = true;
  }
  Output& drawn = *Drawn();
  fullscreen_ = options.fullscreen;
  // One monitor chosen: the saver covers it alone, with no copies.
  coverAll_ = fullscreen_ && !IsCopy() && options.monitor < 0 && options.monitorName.empty();
  scaleOption_ = options.scale;
  scale_ = options.scale > 0 ? options.scale : drawn.scale;
  if (!fullscreen_) {
    windowWidth_ = ScreenLength(options.width > 0 ? options.width : 640, options.logicalSize, scale_);
    windowHeight_ = ScreenLength(options.height > 0 ? options.height : 480, options.logicalSize, scale_);
  }
  opened_ = true;
  for (auto& output : outputs_)
    if (coverAll_ || output->drawn) CreateSurface(*output);
  // The surfaces' sizes, and the pointer's entry on them (the start position).
  for (int turn = 0; turn < 50 && !drawn.configured && !lost_; ++turn) wl_display_roundtrip(display_);
  if (!drawn.configured) {
    error = "the Wayland compositor (WAYLAND_DISPLAY=" + DisplayName() + ") gave the saver no surface";
    return false;
  }
  wl_display_roundtrip(display_);

  InitDisplay(LogicalLength(pictureWidth_, scale_), LogicalLength(pictureHeight_, scale_),
              options.depth > 0 ? options.depth : 24);
  SetScale(scale_);
  SetPresentationRate(options.presentationsPerSecond);
  // A copy ends as host mode does, on SIGHUP too.
  InstallQuitSignalHandlers(IsCopy());
  return true;
}

void WaylandBackend::AddGlobal(wl_registry* registry, uint32_t name, const char* interface,
                               uint32_t version) {
  auto bind = [&](const wl_interface* type, uint32_t most) {
    return wl_registry_bind(registry, name, type, std::min(version, most));
  };
  if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4) {
    compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
  } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
    layerShell_ = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 3));
  } else if (std::strcmp(interface, zwp_keyboard_shortcuts_inhibit_manager_v1_interface.name) == 0 && !IsCopy()) {
    shortcutsInhibit_ = static_cast<zwp_keyboard_shortcuts_inhibit_manager_v1*>(
        bind(&zwp_keyboard_shortcuts_inhibit_manager_v1_interface, 1));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat_ && !IsCopy()) {
    seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
    static const wl_seat_listener listener = {
        [](void* data, wl_seat*, uint32_t capabilities) {
          static_cast<WaylandBackend*>(data)->SeatCapabilities(capabilities);
        },
        [](void*, wl_seat*, const char*) {}};
    wl_seat_add_listener(seat_, &listener, this);
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    auto output = std::make_unique<Output>();
    output->backend = this;
    output->globalName = name;
    output->output = static_cast<wl_output*>(bind(&wl_output_interface, 4));
    wl_output_add_listener(output->output, &outputListener, output.get());
    outputs_.push_back(std::move(output));
  }
}

void WaylandBackend::RemoveGlobal(uint32_t name) {
  auto it = std::find_if(outputs_.begin(), outputs_.end(),
                         [name](const auto& output) { return output->globalName == name; });
  if (it == outputs_.end()) return;
  if ((*it)->drawn) {
    // The saver's own output went: as if its window were closed.
    SurfaceClosed(**it);
    return;
  }
  Output& output = **it;
  output.buffers.clear();
  ReleaseInhibitor(output);
  if (output.layer) zwlr_layer_surface_v1_destroy(output.layer);
  if (output.surface) wl_surface_destroy(output.surface);
  wl_output_destroy(output.output);
  if (pointerSurface_ == output.surface) pointerSurface_ = nullptr;
  outputs_.erase(it);
}

void WaylandBackend::OutputDone(Output& output) {
  output.described = true;
  // An output that came during the run gets its cover too, and its clock.
  if (!opened_ || !coverAll_ || output.surface) return;
  CreateSurface(output);
  if (shown_) StartCopy(output);
}

void WaylandBackend::StartCopy(Output& output) {
  if (output.name.empty()) {
    ReportFailure("Wayland", "cannot start the clock of an output without a name (wl_output version 4)");
    return;
  }
  CopyOptions copy;
  copy.output = output.name;
  copy.scale = scaleOption_ > 0 ? scaleOption_ : output.scale;
  // The copy's overlay takes no input and may lie beneath the saver's, so the
  // saver's lets it show through.
  if (!copies_.Start(std::move(copy))) return;
  output.copy = copies_.Processes().back();
  output.clear = true;
  if (output.configured) ShowCover(output);
}

void WaylandBackend::ShowCover(Output& output) {
  const int width = output.width * output.bufferScale, height = output.height * output.bufferScale;
  output.buffers.clear();
  auto buffer = std::make_unique<ShmBuffer>();
  if (!buffer->Create(shm_, width, height, output.clear)) {
    ReportFailure("Wayland", "cannot make a %dx%d buffer for output %s", width, height, output.name.c_str());
    return;
  }
  SetOpaque(compositor_, output.surface, output.width, output.height, !output.clear);
  wl_surface_attach(output.surface, buffer->Buffer(), 0, 0);
  wl_surface_damage_buffer(output.surface, 0, 0, width, height);
  wl_surface_commit(output.surface);
  buffer->SetBusy();
  output.buffers.push_back(std::move(buffer));
  wl_display_flush(display_);
}

bool WaylandBackend::EndRun(const StateDumpBuilder&) {
  copies_.EndAll();
  return true;
}

WaylandBackend::Output* WaylandBackend::Drawn() const {
  for (const auto& output : outputs_)
    if (output->drawn) return output.get();
  return nullptr;
}

void WaylandBackend::CreateSurface(Output& output) {
  output.surface = wl_compositor_create_surface(compositor_);
  const uint32_t layer = fullscreen_ ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_TOP;
  output.layer = zwlr_layer_shell_v1_get_layer_surface(layerShell_, output.surface, output.output, layer,
                                                       "tempora");
  if (fullscreen_) {
    zwlr_layer_surface_v1_set_anchor(output.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Over panels too: no one's exclusive zone moves it.
    zwlr_layer_surface_v1_set_exclusive_zone(output.layer, -1);
  } else {
    const int scale = std::max(1, output.scale);
    zwlr_layer_surface_v1_set_size(output.layer, uint32_t(std::max(1, windowWidth_ / scale)),
                                   uint32_t(std::max(1, windowHeight_ / scale)));
  }
  // The keyboard goes to the saver's surface alone, and stays there. A copy
  // takes no input: the saver's surface beneath it has it.
  zwlr_layer_surface_v1_set_keyboard_interactivity(output.layer, output.drawn && !IsCopy() ? 1 : 0);
  if (IsCopy()) {
    wl_region* none = wl_compositor_create_region(compositor_);
    wl_surface_set_input_region(output.surface, none);
    wl_region_destroy(none);
  }
  zwlr_layer_surface_v1_add_listener(output.layer, &layerListener, &output);
  wl_surface_commit(output.surface);
  if (protected_) InhibitShortcuts(output);
}

void WaylandBackend::InhibitShortcuts(Output& output) {
  if (!shortcutsInhibit_ || !seat_ || !output.surface || output.inhibitor || IsCopy()) return;
  output.inhibitor = zwp_keyboard_shortcuts_inhibit_manager_v1_inhibit_shortcuts(shortcutsInhibit_, output.surface, seat_);
}

void WaylandBackend::ReleaseInhibitor(Output& output) {
  if (output.inhibitor) zwp_keyboard_shortcuts_inhibitor_v1_destroy(output.inhibitor);
  output.inhibitor = nullptr;
}

void WaylandBackend::GrabInput(bool grab) {
  protected_ = grab;
  for (auto& output : outputs_) {
    if (grab)
      InhibitShortcuts(*output);
    else
      ReleaseInhibitor(*output);
  }
  if (display_) wl_display_flush(display_);
}

void WaylandBackend::Configure(Output& output, uint32_t serial, int width, int height) {
  zwlr_layer_surface_v1_ack_configure(output.layer, serial);
  if (width <= 0) width = std::max(1, windowWidth_ / output.scale);
  if (height <= 0) height = std::max(1, windowHeight_ / output.scale);
  const bool first = !output.configured;
  const bool resized = first || width != output.width || height != output.height ||
                       output.bufferScale != output.scale;
  output.configured = true;
  output.width = width;
  output.height = height;
  output.bufferScale = output.scale;
  if (!resized) {
    wl_surface_commit(output.surface);
    return;
  }
  wl_surface_set_buffer_scale(output.surface, output.bufferScale);
  if (!output.drawn) return ShowCover(output);
  const int bufferWidth = width * output.bufferScale, bufferHeight = height * output.bufferScale;
  // Two buffers for the saver's surface: one to draw in while the compositor reads the other.
  output.buffers.clear();
  for (int i = 0; i < 2; ++i) {
    auto buffer = std::make_unique<ShmBuffer>();
    if (!buffer->Create(shm_, bufferWidth, bufferHeight)) {
      ReportFailure("Wayland", "cannot make a %dx%d buffer for output %s", bufferWidth, bufferHeight,
                    output.name.c_str());
      output.buffers.clear();
      return;
    }
    output.buffers.push_back(std::move(buffer));
  }
  pictureWidth_ = bufferWidth;
  pictureHeight_ = bufferHeight;
  turns_.Reset(output.buffers.size(), {0, 0, bufferWidth, bufferHeight});
  commitDamage_.clear();
  commitWanted_ = false;
  InvalidateTarget();
  // Black at once: the surface is shown from its first buffer on.
  ShmBuffer& shown = *output.buffers.front();
  SetOpaque(compositor_, output.surface, width, height, true);
  wl_surface_attach(output.surface, shown.Buffer(), 0, 0);
  wl_surface_damage_buffer(output.surface, 0, 0, bufferWidth, bufferHeight);
  wl_surface_commit(output.surface);
  shown.SetBusy();
  wl_display_flush(display_);
}

void WaylandBackend::SurfaceClosed(Output& output) {
  if (output.drawn) {
    InputEvent event;
    event.kind = InputEvent::Quit;
    event.windowClose = true;
    Queue(event);
    return;
  }
  output.buffers.clear();
  ReleaseInhibitor(output);
  if (output.layer) zwlr_layer_surface_v1_destroy(output.layer);
  if (output.surface) wl_surface_destroy(output.surface);
  if (pointerSurface_ == output.surface) pointerSurface_ = nullptr;
  output.layer = nullptr;
  output.surface = nullptr;
  output.configured = false;
}

void WaylandBackend::Show() {
  RepaintAll();
  // The first drawn frame follows at once: it must not wait a refresh behind this one.
  RestartPacing();
  if (shown_ || !coverAll_) return;
  shown_ = true;
  for (const auto& output : outputs_)
    if (!output->drawn && output->surface) StartCopy(*output);
}

bool WaylandBackend::OpenTarget(PresentTarget& target) {
  Output* drawn = Drawn();
  if (!drawn || !drawn->configured || drawn->buffers.empty() || lost_) return false;
  // Straight into a buffer the compositor does not read; with none free the
  // presentation comes when one is given back.
  const int index = turns_.Choose([&](size_t i) { return drawn->buffers[i]->Busy(); });
  presentWanted_ = index < 0;
  if (index < 0) return false;
  const ShmBuffer& buffer = *drawn->buffers[size_t(index)];
  target.format = PictureFormat;
  target.toPixel = [](RGBColour c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; };
  target.pixels = {buffer.Pixels(), buffer.Width(), buffer.Height(), buffer.Pitch(), 4};
  MoveTarget(target.pixels, turns_.Begin(index));
  return true;
}

void WaylandBackend::PushTarget(const std::vector<PushRect>& rects, bool whole) {
  // Nothing changed: nothing goes to the compositor.
  if (!whole && rects.empty()) return;
  const PushRect all{0, 0, pictureWidth_, pictureHeight_};
  const std::vector<PushRect> changed = whole ? std::vector<PushRect>{all} : rects;
  turns_.Presented(changed);
  AddDamage(commitDamage_, changed, all);
  commitWanted_ = true;
  CommitDrawn();
}

void WaylandBackend::CommitDrawn() {
  // One commit a frame callback: the compositor says when the next is worth it.
  if (!commitWanted_ || frame_ || lost_) return;
  Output* drawn = Drawn();
  if (!drawn || turns_.Current() < 0 || size_t(turns_.Current()) >= drawn->buffers.size()) return;
  // The buffer presented into is never one the compositor holds: it was free
  // when chosen and is handed over only here.
  ShmBuffer& buffer = *drawn->buffers[size_t(turns_.Current())];
  FinishConversion();
  wl_surface_attach(drawn->surface, buffer.Buffer(), 0, 0);
  for (const PushRect& r : commitDamage_) wl_surface_damage_buffer(drawn->surface, r.x, r.y, r.width, r.height);
  commitDamage_.clear();
  frame_ = wl_surface_frame(drawn->surface);
  wl_callback_add_listener(frame_, &frameListener, this);
  wl_surface_commit(drawn->surface);
  buffer.SetBusy();
  commitWanted_ = false;
  wl_display_flush(display_);
}

void WaylandBackend::FrameDone() {
  if (frame_) wl_callback_destroy(frame_);
  frame_ = nullptr;
  CommitDrawn();
}

void WaylandBackend::Dispatch(int timeoutMs) {
  if (lost_) return;
  while (wl_display_prepare_read(display_) != 0)
    if (wl_display_dispatch_pending(display_) < 0) return ConnectionLost();
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display_);
    return ConnectionLost();
  }
  pollfd fds[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {QuitSignalFd(), POLLIN, 0}};
  const int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, timeoutMs);
  if (ready > 0 && (fds[0].revents & POLLIN)) {
    if (wl_display_read_events(display_) < 0) return ConnectionLost();
  } else {
    wl_display_cancel_read(display_);
    if (ready > 0 && (fds[0].revents & (POLLERR | POLLHUP))) return ConnectionLost();
  }
  if (wl_display_dispatch_pending(display_) < 0) return ConnectionLost();
  CommitDrawn();
  if (presentWanted_) ShowSurface();
}

void WaylandBackend::ConnectionLost() {
  if (lost_) return;
  lost_ = true;
  ReportFailure("Wayland", "lost the compositor (WAYLAND_DISPLAY=%s): %s", DisplayName().c_str(),
                std::strerror(wl_display_get_error(display_)));
  InputEvent event;
  event.kind = InputEvent::Quit;
  Queue(event);
}

void WaylandBackend::CheckCopies() {
  for (const auto& ended : copies_.TakeEnded()) {
    // Named, not bound: a lambda may not take a structured binding in clang 14.
    const pid_t pid = ended.first;
    const int status = ended.second;
    auto it = std::find_if(outputs_.begin(), outputs_.end(), [&](const auto& o) { return o->copy == pid; });
    // A copy whose output went ends with it.
    if (it == outputs_.end()) continue;
    Output& output = **it;
    output.copy = -1;
    output.clear = false;
    // Ending with 0 it saw its output go, as the saver is about to.
    if (WIFSIGNALED(status))
      ReportFailure("Wayland", "the clock of output %s ended by signal %d; the output is black", output.name.c_str(),
                    WTERMSIG(status));
    else if (WEXITSTATUS(status) != 0)
      ReportFailure("Wayland", "the clock of output %s ended with code %d; the output is black",
                    output.name.c_str(), WEXITSTATUS(status));
    if (output.surface && output.configured) ShowCover(output);
  }
}

bool WaylandBackend::WaitForInput(PresentPacing::TimePoint until, bool forever) {
  using Clock = PresentPacing::Clock;
  for (;;) {
    if (!copies_.Processes().empty()) CheckCopies();
    if (!events_.empty() || QuitWaiting()) return true;
    const auto left = until - Clock::now();
    if (!forever && left <= Clock::duration::zero()) return false;
    const int ms = forever ? 1000 : int(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    Dispatch(std::clamp(ms, 1, 1000));
  }
}

bool WaylandBackend::PollEvent(InputEvent& event) {
  if (TakeQuit(event)) return true;
  if (events_.empty()) Dispatch(0);
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}
