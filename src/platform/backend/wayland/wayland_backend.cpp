/*
 * Connects to the compositor, binds the globals it announces, puts layer surfaces on the chosen
 * outputs and runs a copy of the program for each other output it covers. Open leads the way:
 * registry events reach AddGlobal, the outputs describe themselves, then the cover is chosen and
 * the surfaces are made. Show starts the copies; an output that comes later gets both from
 * OutputDone. The listeners' callbacks run inside the calls that dispatch events, so outputs_ can
 * change during any round trip.
 */
#include "platform/backend/wayland/wayland_backend.h"

#include <sys/wait.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/backend/monitors.h"
#include "platform/backend/quit_signal.h"
#include "platform/backend/wayland/wayland_protocols.h"
#include "platform/gdi/display.h"
#include "platform/report.h"

namespace {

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
  // An output may list several modes; only the current one's rate, in thousandths of a hertz,
  // counts.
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
// Events of no use here still need a handler, as libwayland aborts the program on an event whose
// entry is null.
const wl_output_listener outputListener = {OutputGeometry, OutputMode, OutputDone,
                                           OutputScale, OutputName, OutputDescription};

// Gathers whether the layer shell is among the globals.
void ProbeGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) *static_cast<bool*>(data) = true;
}
void ProbeGlobalRemove(void*, wl_registry*, uint32_t) {}

}  // namespace

bool WaylandLayerShellOffered() {
  static const bool offered = [] {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    // Without this check wl_display_connect would fall back to the socket wayland-0 and could find
    // a compositor the variable does not name.
    if (!name || !*name) return false;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return false;
    bool found = false;
    static const wl_registry_listener probe = {ProbeGlobal, ProbeGlobalRemove};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &probe, &found);
    // One round trip is enough: the compositor lists its globals before it answers the sync behind
    // it. `found` is on the stack, so the registry that writes to it goes before the lambda
    // returns.
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return found;
  }();
  return offered;
}

// Takes things down from the leaves to the root: an output's buffers, inhibitor, viewport and
// layer role before its wl_surface, the surfaces before the globals they came from, the connection
// last, as every proxy belongs to it. The null checks let it also clean up after an Open that
// stopped half way.
WaylandBackend::~WaylandBackend() {
  if (frame_) wl_callback_destroy(frame_);
  for (auto& output : outputs_) {
    output->buffers.clear();
    ReleaseInhibitor(*output);
    if (output->viewport) wp_viewport_destroy(output->viewport);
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
  if (viewporter_) wp_viewporter_destroy(viewporter_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  if (display_) {
    // Disconnecting does not send what is still buffered, so the destroy requests are pushed out
    // first.
    wl_display_flush(display_);
    wl_display_disconnect(display_);
  }
}

// On failure `error` is filled and whatever was already made stays for the destructor.
bool WaylandBackend::Open(const BackendOptions& options, std::string& error) {
  display_ = wl_display_connect(nullptr);
  if (!display_) {
    error = "cannot reach the Wayland compositor (WAYLAND_DISPLAY=" + WaylandDisplayName() + ")";
    return false;
  }
  xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &registryListener, this);
  // The globals, then what the outputs and the seat tell of themselves.
  wl_display_roundtrip(display_);
  // The binds are only requested while the first round trip is dispatched, so their answers need a
  // second one.
  wl_display_roundtrip(display_);
  if (!compositor_ || !shm_) {
    error = "the Wayland compositor (WAYLAND_DISPLAY=" + WaylandDisplayName() + ") offers no " +
            (compositor_ ? "shared memory (wl_shm)" : "compositor (wl_compositor version 4)");
    return false;
  }
  if (!layerShell_) {
    error = "the Wayland compositor (WAYLAND_DISPLAY=" + WaylandDisplayName() +
            ") offers no layer shell (zwlr_layer_shell_v1); --backend=sdl shows a full-screen window";
    return false;
  }
  // Kept in the order of outputs_, since cover_.drawn is used as an index into that list. Nothing
  // is dispatched in between that could change it.
  std::vector<WaylandOutputInfo> outputs;
  for (const auto& output : outputs_) outputs.push_back({output->name, output->scale});
  // An empty answer means the choice succeeded; otherwise it is the end of the error's sentence.
  if (std::string why = ChooseWaylandOutputs(options, copyOutput_, outputs, cover_); !why.empty()) {
    error = "the Wayland compositor (WAYLAND_DISPLAY=" + WaylandDisplayName() + ") " + why;
    return false;
  }
  Output& drawn = *outputs_[cover_.drawn];
  drawn.drawn = true;
  fullscreen_ = options.fullscreen;
  scaleOption_ = options.scale;
  // Set only now that cover_ is known: from here on OutputDone makes surfaces for new outputs, and
  // the round trips below may already bring one.
  opened_ = true;
  for (auto& output : outputs_)
    if (cover_.coverAll || output->drawn) CreateSurface(*output);
  // The surfaces' sizes, and the pointer's entry on them (the start position).
  for (int turn = 0; turn < 50 && !drawn.configured && !lost_; ++turn) wl_display_roundtrip(display_);
  if (!drawn.configured) {
    error = "the Wayland compositor (WAYLAND_DISPLAY=" + WaylandDisplayName() + ") gave the saver no surface";
    return false;
  }
  wl_display_roundtrip(display_);

  // Surface coordinates times the output's scale give pixels: 1280 at scale 2 are 2560, from which
  // LogicalLength works out the display's width by cover_.scale.
  OpenDisplay(LogicalLength(drawn.width * drawn.outputScale, cover_.scale),
              LogicalLength(drawn.height * drawn.outputScale, cover_.scale),
              options.depth > 0 ? options.depth : 24);
  SetPresentationRate(options.presentationsPerSecond);
  // A copy ends as host mode does, on SIGHUP too.
  InstallQuitSignalHandlers(IsCopy());
  return true;
}

void WaylandBackend::AddGlobal(wl_registry* registry, uint32_t name, const char* interface,
                               uint32_t version) {
  // Asking for a version above the announced one is a protocol error, and one above `most` could
  // send events the listeners have no entry for. With `most` at 4, an announced 6 binds as 4 and
  // an announced 3 as 3.
  auto bind = [&](const wl_interface* type, uint32_t most) {
    return wl_registry_bind(registry, name, type, std::min(version, most));
  };
  // An older wl_compositor is passed over, which leaves compositor_ null for Open to report.
  if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4) {
    compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
  } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
    layerShell_ = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 3));
  } else if (std::strcmp(interface, zwp_keyboard_shortcuts_inhibit_manager_v1_interface.name) == 0 && !IsCopy()) {
    shortcutsInhibit_ = static_cast<zwp_keyboard_shortcuts_inhibit_manager_v1*>(
        bind(&zwp_keyboard_shortcuts_inhibit_manager_v1_interface, 1));
  } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
    viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat_ && !IsCopy()) {
    // Only the first seat is taken, and none by a copy, which therefore gets no keyboard or
    // pointer.
    seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
    // Static because libwayland keeps the pointer to the listener and does not copy it.
    static const wl_seat_listener listener = {
        [](void* data, wl_seat*, uint32_t capabilities) {
          static_cast<WaylandBackend*>(data)->SeatCapabilities(capabilities);
        },
        [](void*, wl_seat*, const char*) {}};
    wl_seat_add_listener(seat_, &listener, this);
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    // On the heap of its own, because the listener holds its address while outputs_ grows and
    // shrinks.
    auto output = std::make_unique<Output>();
    output->backend = this;
    output->globalName = name;
    // The name arrives only from version 4 on; below that it stays empty and StartCopy refuses the
    // output.
    output->output = static_cast<wl_output*>(bind(&wl_output_interface, 4));
    wl_output_add_listener(output->output, &outputListener, output.get());
    outputs_.push_back(std::move(output));
  }
}

void WaylandBackend::RemoveGlobal(uint32_t name) {
  auto it = std::find_if(outputs_.begin(), outputs_.end(),
                         [name](const auto& output) { return output->globalName == name; });
  // Any global but an output ends here; what was bound to it stays until the destructor.
  if (it == outputs_.end()) return;
  if ((*it)->drawn) {
    // The saver's own output went: as if its window were closed.
    SurfaceClosed(**it);
    return;
  }
  Output& output = **it;
  output.buffers.clear();
  ReleaseInhibitor(output);
  if (output.viewport) wp_viewport_destroy(output.viewport);
  if (output.layer) zwlr_layer_surface_v1_destroy(output.layer);
  if (output.surface) wl_surface_destroy(output.surface);
  wl_output_destroy(output.output);
  // Only the address is compared, the surface being gone already; later pointer events must not
  // refer to it.
  if (pointerSurface_ == output.surface) pointerSurface_ = nullptr;
  outputs_.erase(it);
}

void WaylandBackend::OutputDone(Output& output) {
  output.described = true;
  // An output that came during the run gets its cover too, and its clock.
  if (!opened_ || !cover_.coverAll || output.surface) return;
  // The compositor sends "done" again after later changes of mode or scale; the surface check
  // above keeps those from making a second cover.
  CreateSurface(output);
  // Before Show no copy runs yet; Show then starts this output's along with the others.
  if (shown_) StartCopy(output);
}

void WaylandBackend::StartCopy(Output& output) {
  if (output.name.empty()) {
    ReportFailure("Wayland", "cannot start the clock of an output without a name (wl_output version 4)");
    return;
  }
  CopyOptions copy;
  copy.output = output.name;
  // A scale given in the options wins; with 0 there, an output of scale 2 gets a copy at 2.
  copy.scale = scaleOption_ > 0 ? scaleOption_ : output.scale;
  // The copy's overlay takes no input and may lie beneath the saver's, so the
  // saver's lets it show through.
  if (!copies_.Start(std::move(copy))) return;
  // Relies on Start having put the new process at the end of the list.
  output.copy = copies_.Processes().back();
  output.clear = true;
  // A layer surface may not be given a buffer before its first configure.
  if (output.configured) ShowCover(output);
}

bool WaylandBackend::EndRun(const StateDumpBuilder&) {
  copies_.EndAll();
  return true;
}

// Null until Open has chosen the output.
WaylandBackend::Output* WaylandBackend::Drawn() const {
  for (const auto& output : outputs_)
    if (output->drawn) return output.get();
  return nullptr;
}

void WaylandBackend::Show() {
  RepaintAll();
  // The first drawn frame follows at once: it must not wait a refresh behind this one.
  RestartPacing();
  if (shown_ || !cover_.coverAll) return;
  // Set before the loop and never taken back, so a later Show starts no second set of copies.
  shown_ = true;
  for (const auto& output : outputs_)
    if (!output->drawn && output->surface) StartCopy(*output);
}

void WaylandBackend::ConnectionLost() {
  // Reported once, with a single Quit queued, however often the loss is noticed.
  if (lost_) return;
  lost_ = true;
  ReportFailure("Wayland", "lost the compositor (WAYLAND_DISPLAY=%s): %s", WaylandDisplayName().c_str(),
                std::strerror(wl_display_get_error(display_)));
  InputEvent event;
  event.kind = InputEvent::Quit;
  Queue(event);
}

// Gathers the copies that ended and turns their outputs black; none is started again.
void WaylandBackend::CheckCopies() {
  for (const auto& ended : copies_.TakeEnded()) {
    // Named, not bound: a lambda may not take a structured binding in clang 14.
    const pid_t pid = ended.first;
    // A wait status, not the exit code itself: code 1 is 256 here, so it is read through the W
    // macros.
    const int status = ended.second;
    auto it = std::find_if(outputs_.begin(), outputs_.end(), [&](const auto& o) { return o->copy == pid; });
    // A copy whose output went ends with it.
    if (it == outputs_.end()) continue;
    Output& output = **it;
    // Both are reset before ShowCover, which would otherwise show a transparent buffer again.
    output.copy = -1;
    output.clear = false;
    // Ending with 0 it saw its output go, as the saver is about to.
    if (WIFSIGNALED(status))
      ReportFailure("Wayland", "the clock of output %s ended by signal %d; the output is black", output.name.c_str(),
                    WTERMSIG(status));
    else if (WEXITSTATUS(status) != 0)
      ReportFailure("Wayland", "the clock of output %s ended with code %d; the output is black",
                    output.name.c_str(), WEXITSTATUS(status));
    // Done after an exit code of 0 as well, which is merely not reported.
    if (output.surface && output.configured) ShowCover(output);
  }
}

