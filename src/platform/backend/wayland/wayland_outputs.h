#pragma once
// Which Wayland outputs a run covers and how each surface there is sized and
// buffered, from the options and what the compositor told of its outputs:
// nothing is asked of the compositor, so every case is tested without one.
#include <string>
#include <vector>

#include "platform/backend/backend.h"

// An output as the compositor described it.
struct WaylandOutputInfo {
  std::string name;
  int scale = 1;
};

struct WaylandCover {
  size_t drawn = 0;       // the output the saver draws on
  bool coverAll = false;  // a cover and a clock on every other output, the ones to come too
  int scale = 1;          // screen pixels each way a pixel of the display takes
  int windowWidth = 0, windowHeight = 0;  // not full screen: the window, in screen pixels
  bool operator==(const WaylandCover&) const = default;
};

// "" with `cover` set, else why not, as the end of "the Wayland compositor
// (...) ..." (the output named that it lacks). `copyOutput`: this run is a
// copy drawing on the output of that name.
std::string ChooseWaylandOutputs(const BackendOptions& options, const std::string& copyOutput,
                                 const std::vector<WaylandOutputInfo>& outputs, WaylandCover& cover);

// The layer surface's size asked of the compositor, in its coordinates on an
// output of `outputScale`: 0 x 0 for the whole output (full screen).
struct SurfaceSize {
  int width = 0, height = 0;
  bool operator==(const SurfaceSize&) const = default;
};
SurfaceSize WaylandWindowSize(const WaylandCover& cover, bool fullscreen, int outputScale);
// The size configured (a side of 0: the client's choice) as the surface's.
SurfaceSize WaylandConfiguredSize(const WaylandCover& cover, int width, int height, int outputScale);

// A surface's buffers for a surface of `size` on an output of `outputScale`.
struct WaylandBuffers {
  int width = 0, height = 0;  // buffer pixels
  int bufferScale = 1;        // as told to the compositor
  int pictureScale = 1;       // buffer pixels each way a pixel of the display takes
  // A viewport stretches the buffer over the surface (of its own size).
  bool viewport = false;
  bool operator==(const WaylandBuffers&) const = default;
};
// Whether a compositor that magnifies by whole blocks could show the display
// at `scale` on an output of `outputScale` from a buffer of surface pixels:
// the scale a multiple of the output's, above 1.
bool CompositorMayMagnify(int outputScale, int scale);
// The drawn surface's: the output's own pixels, the display magnified into
// them by `scale`; or where the compositor magnifies by whole blocks
// (`compositorBlocks`) and it may (CompositorMayMagnify), one buffer pixel a
// surface coordinate, magnified by the compositor. Such a buffer has the
// output's buffer scale and a viewport over the surface where the compositor
// offers viewports (`viewports`) and its sides are multiples of that scale:
// the compositor takes it as drawn for the output (sway widens the damage of
// a surface of a lower scale, as if it were to be blurred).
WaylandBuffers DrawnBuffers(const SurfaceSize& size, int outputScale, int scale, bool compositorBlocks,
                            bool viewports);
// A cover's, all one colour: where the compositor magnifies by whole blocks,
// one buffer pixel a surface coordinate; elsewhere the output's own pixels (a
// filter may blend a magnified buffer's edges with what lies beyond them).
WaylandBuffers CoverBuffers(const SurfaceSize& size, int outputScale, bool compositorBlocks);
