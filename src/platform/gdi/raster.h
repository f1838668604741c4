#pragma once
// The exact primitives under the drawing calls, on display pixels.
#include <cstdint>

#include "platform/gdi/dc.h"

// Sets the pixels of the line from (x0, y0) to (x1, y1), end point excluded,
// that lie inside the clip. Work is bounded by the clip, not by the line's length.
void RasterLine(Surface& surface, const ClipBox& clip, int x0, int y0, int x1, int y1,
                uint8_t colour);

// Sets the pixels x0..x1 (both included) of row y that lie inside the clip.
void RasterSpan(Surface& surface, const ClipBox& clip, int y, int x0, int x1, uint8_t colour);
