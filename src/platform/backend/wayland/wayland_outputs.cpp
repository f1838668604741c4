/*
 * Works out, without touching the compositor, which output is drawn on and how large its surfaces
 * and buffers are. ChooseWaylandOutputs fills a WaylandCover, whose window is in screen pixels;
 * the size functions turn that into surface coordinates for one output's scale, and the buffer
 * functions turn a surface size into buffer pixels. No state is kept between calls, so a change of
 * an output's scale just means asking again.
 */
#include "platform/backend/wayland/wayland_outputs.h"

#include <algorithm>

#include "platform/backend/monitors.h"
#include "platform/backend/window_placement.h"

namespace {

// A window's size when none is asked for: the classic screen.
constexpr int DefaultWidth = 640, DefaultHeight = 480;

}  // namespace

// A copy's output goes before a named monitor, and a name before a number. After an error `cover`
// must not be used: a name not found leaves `drawn` one past the last output.
std::string ChooseWaylandOutputs(const BackendOptions& options, const std::string& copyOutput,
                                 const std::vector<WaylandOutputInfo>& outputs, WaylandCover& cover) {
  cover = WaylandCover{};
  if (outputs.empty()) return "has no output";
  auto named = [&](const std::string& name) {
    return size_t(std::find_if(outputs.begin(), outputs.end(), [&](const auto& o) { return o.name == name; }) -
                  outputs.begin());
  };
  if (!copyOutput.empty()) {
    cover.drawn = named(copyOutput);
    if (cover.drawn == outputs.size()) return "has no output " + copyOutput;
  } else if (!options.monitorName.empty()) {
    cover.drawn = named(options.monitorName);
    if (cover.drawn == outputs.size()) {
      std::string names;
      for (const auto& output : outputs) names += (names.empty() ? "" : ", ") + output.name;
      return "has no output " + options.monitorName + " (its outputs: " + names + ")";
    }
  } else {
    if (std::string error = CheckMonitorChoice(options.monitor, outputs.size()); !error.empty()) return error;
    // A negative number means none was asked for, and the first output is taken.
    cover.drawn = options.monitor >= 0 ? size_t(options.monitor) : 0;
  }
  // One output chosen: the saver covers it alone, with no copies.
  cover.coverAll = options.fullscreen && copyOutput.empty() && options.monitor < 0 && options.monitorName.empty();
  cover.scale = options.scale > 0 ? options.scale : std::max(1, outputs[cover.drawn].scale);
  if (!options.fullscreen) {
    const int width = options.width > 0 ? options.width : DefaultWidth;
    const int height = options.height > 0 ? options.height : DefaultHeight;
    cover.windowWidth = ScreenLength(width, options.logicalSize, cover.scale);
    cover.windowHeight = ScreenLength(height, options.logicalSize, cover.scale);
  }
  return "";
}

SurfaceSize WaylandWindowSize(const WaylandCover& cover, bool fullscreen, int outputScale) {
  if (fullscreen) return {};
  const int scale = std::max(1, outputScale);
  // Division rounds down, so 641 screen pixels at scale 2 ask for 320. A side never falls to 0,
  // which the layer shell reads as leaving the size to the compositor.
  return {std::max(1, cover.windowWidth / scale), std::max(1, cover.windowHeight / scale)};
}

SurfaceSize WaylandConfiguredSize(const WaylandCover& cover, int width, int height, int outputScale) {
  const SurfaceSize asked = WaylandWindowSize(cover, false, outputScale);
  return {width > 0 ? width : asked.width, height > 0 ? height : asked.height};
}

bool CompositorMayMagnify(int outputScale, int scale) { return outputScale > 1 && scale % outputScale == 0; }

WaylandBuffers DrawnBuffers(const SurfaceSize& size, int outputScale, int scale, bool compositorBlocks,
                            bool viewports) {
  outputScale = std::max(1, outputScale);
  scale = std::max(1, scale);
  if (!compositorBlocks || !CompositorMayMagnify(outputScale, scale))
    return {size.width * outputScale, size.height * outputScale, outputScale, scale, false};
  // Wayland demands that a buffer's sides be multiples of its buffer scale, hence the remainders.
  // A 1920x1080 surface at output scale 2 and display scale 4 gets a 1920x1080 buffer with a
  // picture scale of 2; without block magnification it gets 3840x2160 and 4.
  const bool viewport = viewports && size.width % outputScale == 0 && size.height % outputScale == 0;
  return {size.width, size.height, viewport ? outputScale : 1, scale / outputScale, viewport};
}

WaylandBuffers CoverBuffers(const SurfaceSize& size, int outputScale, bool compositorBlocks) {
  outputScale = std::max(1, outputScale);
  if (compositorBlocks) return {size.width, size.height, 1, 1, false};
  return {size.width * outputScale, size.height * outputScale, outputScale, 1, false};
}
