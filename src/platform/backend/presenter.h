#pragma once
// Presentation that shows only what changed: the tiles of the Surface that
// were drawn on, and the tiles that show a table entry whose colour changed,
// converted into the screen's pixels and answered as a few rectangles to push.
//
// Drawing is shown at every presentation. Colour-table changes are taken at
// most once every ColourLag seconds, all at once: between two such updates new
// drawing is converted through the table last taken, so the screen always shows
// the surface through one table.
#include <cstdint>
#include <vector>

#include "platform/backend/convert.h"
#include "platform/gdi/display.h"

// A screen buffer of bytesPerPixel (2, 3 or 4) with `pitch` bytes a row.
struct PixelBuffer {
  uint8_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0, bytesPerPixel = 4;
};

struct PushRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PushRect&) const = default;
};

class Presenter {
 public:
  // The longest a colour change waits before it is shown. The drift moves an
  // entry by about one level of one channel per step, so a few steps' lag is unseen.
  static constexpr double ColourLag = 1.0 / 15;

  // refresh: seconds between presentations, so that a colour update falls on
  // the last presentation inside the lag.
  explicit Presenter(double refresh = 1.0 / 60) : refresh_(refresh) {}
  void SetRefresh(double refresh) { refresh_ = refresh; }

  // The next presentation converts and pushes everything, through the current table
  // (the screen lost its picture: expose, show).
  void Invalidate() { full_ = true; }
  // The next presentation takes the current table whatever the lag: what the
  // target shows was not worth the wait (a blank surface before the first drawing).
  void ColoursAtOnce() { lastColour_ = -1e300; }
  // Target pixels each way a surface pixel takes: the target is the surface
  // magnified. Another scale than the last presents everything.
  void SetScale(int scale) {
    if (scale != scale_) full_ = true;
    scale_ = scale < 1 ? 1 : scale;
  }

  // Brings `target` up to date with the surface, `now` in seconds on any steady
  // clock. `current` is the colour table as pixels of the target's format. A
  // target of another size, pitch, pixel size or address than the last gets
  // everything (unless Retarget moved the presentation there). Answers the
  // rectangles of the target that changed (none: push nothing); they cover no
  // pixel outside the target or the surface.
  const std::vector<PushRect>& Present(Surface& surface, const PixelLookup& current,
                                       const PixelBuffer& target, double now);

  // For targets that take turns (a compositor still reads the last one): the
  // next presentation goes into `target`, of the last target's size, pitch and
  // pixel size, which shows what the last one shows except in `stale`
  // (rectangles of the target: those presented into the others since it was
  // last presented into). Those are converted again through the table shown,
  // and the presentation goes on from there, not whole. When everything is to
  // be presented anyway, or `target` is not of that shape, Present decides.
  void Retarget(const Surface& surface, const PixelBuffer& target, const std::vector<PushRect>& stale);

  // Whether the last presentation pushed the whole target.
  bool WasFull() const { return wasFull_; }
  // A colour change waits to be shown; the time (as `now`) a presentation must come to show it.
  bool ColourWaiting() const { return colourWaiting_; }
  double ColourDue() const { return lastColour_ + ColourLag - refresh_ / 2; }
  // The table the target shows: every pixel of it is its surface pixel through this.
  const PixelLookup& Shown() const { return shown_; }

  struct Counts {
    int64_t presentations = 0, full = 0, colourUpdates = 0, tilesConverted = 0, pixelsPushed = 0;
  };
  const Counts& Totals() const { return counts_; }

 private:
  // The whole tile, or the box that changed in it; converted here or (whole
  // tiles, `convert` false) already, the tile is taken and its rectangle kept.
  void ConvertTile(Surface& surface, int tile, const PixelBuffer& target, bool whole,
                   bool convert);
  // Surface pixels x0.. by y0.. (none when either size is not positive) into
  // the target through the table shown, magnified by the scale.
  void ConvertBox(const Surface& surface, const PixelBuffer& target, int x0, int y0, int width,
                  int height) const;
  void CollectRects(const Surface& surface);

  double refresh_;
  bool full_ = true;
  bool wasFull_ = false;
  bool colourWaiting_ = false;
  double lastColour_ = -1e300;
  PixelLookup shown_{};
  PixelBuffer last_{};
  int scale_ = 1;
  int areaWidth_ = 0, areaHeight_ = 0;  // the part of the target the surface covers
  std::vector<TileBox> converted_;      // by tile, in the presentation under way
  std::vector<uint8_t> whole_;          // by tile: converted all over
  std::vector<PushRect> rects_;
  Counts counts_;
};
