// The layer surfaces: the saver's, its covers on the other outputs, how they
// are configured and what they are first shown with.
#include <algorithm>

#include "platform/backend/wayland/compositor_blocks.h"
#include "platform/backend/wayland/wayland_backend.h"
#include "platform/backend/wayland/wayland_protocols.h"
#include "platform/report.h"

namespace {

using Output = WaylandBackend::Output;

void LayerConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width, uint32_t height) {
  // The Output given to the listener in CreateSurface comes back here, so it must stay at the same
  // address while its layer surface lives.
  Output* output = static_cast<Output*>(data);
  output->backend->Configure(*output, serial, int(width), int(height));
}
void LayerClosed(void* data, zwlr_layer_surface_v1*) {
  Output* output = static_cast<Output*>(data);
  output->backend->SurfaceClosed(*output);
}
const zwlr_layer_surface_v1_listener layerListener = {LayerConfigure, LayerClosed};

// Tells the compositor the surface hides all beneath it (or nothing), so
// that it leaves what lies under an opaque one undrawn.
void SetOpaque(wl_compositor* compositor, wl_surface* surface, int width, int height, bool opaque) {
  if (!opaque) {
    wl_surface_set_opaque_region(surface, nullptr);
    return;
  }
  wl_region* region = wl_compositor_create_region(compositor);
  // The region is in surface coordinates, not buffer pixels, so callers pass the surface's size.
  // It takes effect at the surface's next commit.
  wl_region_add(region, 0, 0, width, height);
  wl_surface_set_opaque_region(surface, region);
  // The compositor copies the region when it is set, so it can go at once.
  wl_region_destroy(region);
}

}  // namespace

// Gives an output its surface and asks for a place on the layer shell, but attaches no buffer: the
// protocol forbids one until the first configure is acknowledged. Configure carries on from there.
void WaylandBackend::CreateSurface(Output& output) {
  output.surface = wl_compositor_create_surface(compositor_);
  const uint32_t layer = fullscreen_ ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_TOP;
  output.layer = zwlr_layer_shell_v1_get_layer_surface(layerShell_, output.surface, output.output, layer,
                                                       "tempora");
  // Anchored to all four edges with no size set, the surface is given the whole output. The window
  // has a size and no anchors, which centres it.
  if (fullscreen_) {
    zwlr_layer_surface_v1_set_anchor(output.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Over panels too: no one's exclusive zone moves it.
    zwlr_layer_surface_v1_set_exclusive_zone(output.layer, -1);
  } else {
    const SurfaceSize size = WaylandWindowSize(cover_, false, output.scale);
    zwlr_layer_surface_v1_set_size(output.layer, uint32_t(size.width), uint32_t(size.height));
  }
  // The keyboard goes to the saver's surface alone, and stays there. A copy
  // takes no input: the saver's surface beneath it has it.
  zwlr_layer_surface_v1_set_keyboard_interactivity(output.layer, output.drawn && !IsCopy() ? 1 : 0);
  if (IsCopy()) {
    // An empty region lets input through; passing null instead would mean the whole surface takes
    // it.
    wl_region* none = wl_compositor_create_region(compositor_);
    wl_surface_set_input_region(output.surface, none);
    wl_region_destroy(none);
  }
  zwlr_layer_surface_v1_add_listener(output.layer, &layerListener, &output);
  wl_surface_commit(output.surface);
  // GrabInput may have been called before this surface existed, so its wish is caught up with
  // here.
  if (protected_) InhibitShortcuts(output);
}

// May be called repeatedly: an output that has its inhibitor is skipped, since asking twice for
// the same surface and seat is a protocol error.
void WaylandBackend::InhibitShortcuts(Output& output) {
  if (!shortcutsInhibit_ || !seat_ || !output.surface || output.inhibitor || IsCopy()) return;
  output.inhibitor = zwp_keyboard_shortcuts_inhibit_manager_v1_inhibit_shortcuts(shortcutsInhibit_, output.surface, seat_);
}

void WaylandBackend::ReleaseInhibitor(Output& output) {
  if (output.inhibitor) zwp_keyboard_shortcuts_inhibitor_v1_destroy(output.inhibitor);
  output.inhibitor = nullptr;
}

void WaylandBackend::GrabInput(bool grab) {
  // Remembered as well as applied, so that surfaces created later follow it.
  protected_ = grab;
  for (auto& output : outputs_) {
    if (grab)
      InhibitShortcuts(*output);
    else
      ReleaseInhibitor(*output);
  }
  if (display_) wl_display_flush(display_);
}

// Answers the compositor's size: acknowledges it, then rebuilds the buffers if the size or the
// output's scale has changed. The drawn surface gets two buffers and a first picture; another
// output goes to ShowCover.
void WaylandBackend::Configure(Output& output, uint32_t serial, int width, int height) {
  zwlr_layer_surface_v1_ack_configure(output.layer, serial);
  const SurfaceSize size = WaylandConfiguredSize(cover_, width, height, output.scale);
  // The scale counts as well as the size: going from 1 to 2 at an unchanged surface size still
  // calls for other buffers.
  const bool resized = !output.configured || size.width != output.width || size.height != output.height ||
                       output.outputScale != output.scale;
  output.configured = true;
  output.width = size.width;
  output.height = size.height;
  output.outputScale = output.scale;
  if (!resized) {
    // The acknowledgement takes effect with a commit, so one is made even though the picture stays
    // as it is.
    wl_surface_commit(output.surface);
    return;
  }
  const int scale = output.drawn ? cover_.scale : output.scale;
  // The compositor is asked only where the scales allow it: a cover compares the output's scale
  // with itself, which passes for any scale above 1.
  output.blocks = CompositorMayMagnify(output.scale, scale) &&
                  CompositorMagnifiesByBlocks(wl_display_get_fd(display_), output.name);
  if (!output.drawn) return ShowCover(output);
  const WaylandBuffers shape = DrawnBuffers(size, output.scale, cover_.scale, output.blocks, viewporter_ != nullptr);
  // A surface may have one viewport at a time, so the object is kept and reused through later
  // configures.
  if (shape.viewport && !output.viewport) output.viewport = wp_viewporter_get_viewport(viewporter_, output.surface);
  // A viewport kept from an earlier shape is switched off with -1 by -1, which unsets its
  // destination and lets the buffer give the surface its size again.
  if (output.viewport)
    wp_viewport_set_destination(output.viewport, shape.viewport ? size.width : -1, shape.viewport ? size.height : -1);
  output.bufferScale = shape.bufferScale;
  wl_surface_set_buffer_scale(output.surface, shape.bufferScale);
  // Two buffers for the saver's surface: one to draw in while the compositor reads the other.
  output.buffers.clear();
  for (int i = 0; i < 2; ++i) {
    auto buffer = std::make_unique<ShmBuffer>();
    if (!buffer->Create(shm_, shape.width, shape.height)) {
      ReportFailure("Wayland", "cannot make a %dx%d buffer for output %s", shape.width, shape.height,
                    output.name.c_str());
      // An empty list makes OpenTarget refuse, so nothing is drawn until a later configure
      // succeeds. One buffer alone is not kept.
      output.buffers.clear();
      return;
    }
    output.buffers.push_back(std::move(buffer));
  }
  // In buffer pixels, which is what PushTarget needs to damage the whole picture.
  pictureWidth_ = shape.width;
  pictureHeight_ = shape.height;
  SetScale(shape.pictureScale);
  // The turns index output.buffers, so they are reset whenever that list is rebuilt, and the
  // target is invalidated since its old pixels are gone.
  turns_.Reset(output.buffers.size(), {0, 0, shape.width, shape.height});
  InvalidateTarget();
  // Black at once: the surface is shown from its first buffer on.
  ShmBuffer& shown = *output.buffers.front();
  SetOpaque(compositor_, output.surface, size.width, size.height, true);
  wl_surface_attach(output.surface, shown.Buffer(), 0, 0);
  wl_surface_damage_buffer(output.surface, 0, 0, shape.width, shape.height);
  wl_surface_commit(output.surface);
  // The compositor now holds this buffer, so the first presentation goes into the other. No frame
  // callback was asked for, so it need not wait for one.
  shown.SetBusy();
  wl_display_flush(display_);
}

// Losing the drawn surface ends the run through a Quit event and leaves its objects in place.
// Losing a cover takes down that output alone.
void WaylandBackend::SurfaceClosed(Output& output) {
  if (output.drawn) {
    InputEvent event;
    event.kind = InputEvent::Quit;
    event.windowClose = true;
    Queue(event);
    return;
  }
  output.buffers.clear();
  // What hangs on the surface goes before the surface itself: inhibitor, viewport, then the layer
  // role, whose object the protocol wants destroyed first.
  ReleaseInhibitor(output);
  if (output.viewport) wp_viewport_destroy(output.viewport);
  output.viewport = nullptr;
  if (output.layer) zwlr_layer_surface_v1_destroy(output.layer);
  if (output.surface) wl_surface_destroy(output.surface);
  // Compared before output.surface is cleared, or the match would be lost and PointerMotion would
  // go on with a destroyed surface.
  if (pointerSurface_ == output.surface) pointerSurface_ = nullptr;
  output.layer = nullptr;
  output.surface = nullptr;
  // Makes a later configure count as a resize, so the buffers are built again.
  output.configured = false;
}

void WaylandBackend::ShowCover(Output& output) {
  const WaylandBuffers shape = CoverBuffers({output.width, output.height}, output.outputScale, output.blocks);
  const int width = shape.width, height = shape.height;
  output.bufferScale = shape.bufferScale;
  wl_surface_set_buffer_scale(output.surface, shape.bufferScale);
  output.buffers.clear();
  auto buffer = std::make_unique<ShmBuffer>();
  // On failure the list stays empty and nothing is committed.
  if (!buffer->Create(shm_, width, height, output.clear)) {
    ReportFailure("Wayland", "cannot make a %dx%d buffer for output %s", width, height, output.name.c_str());
    return;
  }
  // Surface size here, buffer size for the damage below: at output scale 2 without block
  // magnification the buffer is twice as large each way. A clear cover declares nothing opaque, so
  // what lies beneath is still drawn.
  SetOpaque(compositor_, output.surface, output.width, output.height, !output.clear);
  wl_surface_attach(output.surface, buffer->Buffer(), 0, 0);
  wl_surface_damage_buffer(output.surface, 0, 0, width, height);
  wl_surface_commit(output.surface);
  buffer->SetBusy();
  // Kept by the output because the compositor goes on reading it. One buffer is enough: the
  // cover's picture changes only by coming through here again.
  output.buffers.push_back(std::move(buffer));
  wl_display_flush(display_);
}

