/*
 * Converts a surface of 8-bit entries into the colours of a target buffer and lists the rectangles
 * of the target that have to be pushed. Present converts everything when the buffer is new or a
 * full conversion is asked for; otherwise it takes the drawn boxes of tiles, and whole tiles where
 * a colour they show has changed. Each tile's converted box goes into converted_, from which
 * CollectRects builds the list. Conversions read shown_, the colours now on display, which may lag
 * behind the ones Present is given. Retarget carries the state over to another buffer of the same
 * layout.
 */
#include "platform/backend/presenter.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/backend/magnify.h"

namespace {

// The entries a tile really shows, found when it is converted anyway.
EntrySet EntriesOf(const Surface& surface, int x0, int y0, int width, int height) {
  // Marks are 0xFF because movemask reads each byte's top bit, and the array is aligned because
  // _mm_load_si128 requires it.
  alignas(16) uint8_t seen[256];
  std::memset(seen, 0, sizeof seen);
  for (int y = y0; y < y0 + height; ++y) {
    const uint8_t* row = surface.Row(y) + x0;
    for (int x = 0; x < width; ++x) seen[row[x]] = 0xFF;
  }
  EntrySet entries;
#if defined(__SSE2__)
  for (int k = 0; k < 16; ++k) {
    const int bits = _mm_movemask_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(seen) + k));
    // Entry 200 is byte 8 of block 12: it lands in bits[3] with no shift, as bit 8, and 3 * 64 + 8
    // is 200.
    entries.bits[k / 4] |= uint64_t(uint16_t(bits)) << (16 * (k % 4));
  }
#else
  for (int i = 0; i < 256; ++i)
    if (seen[i]) entries.Add(uint8_t(i));
#endif
  return entries;
}

// Compares the address and the layout, not the pixels.
bool SameBuffer(const PixelBuffer& a, const PixelBuffer& b) {
  return a.pixels == b.pixels && a.width == b.width && a.height == b.height &&
         a.pitch == b.pitch && a.bytesPerPixel == b.bytesPerPixel;
}

}  // namespace

void Presenter::ConvertBox(const Surface& surface, const PixelBuffer& target, int x0, int y0, int width,
                           int height) const {
  // Callers clip to the area shown and may arrive at nothing, or at a negative size.
  if (width <= 0 || height <= 0) return;
  if (scale_ > 1) {
    ConvertMagnified(surface, shown_, x0, y0, width, height, scale_, target.pixels, target.pitch,
                     target.bytesPerPixel);
    return;
  }
  for (int y = y0; y < y0 + height; ++y)
    ConvertRow(surface.Row(y) + x0, width, shown_,
               target.pixels + size_t(y) * size_t(target.pitch) + size_t(x0) * target.bytesPerPixel,
               target.bytesPerPixel);
}

// Takes one tile's change: `whole` widens its box to the full tile, and `convert` is false when
// the caller has already written the pixels and only the bookkeeping is left.
void Presenter::ConvertTile(Surface& surface, int tile, const PixelBuffer& target, bool whole,
                            bool convert) {
  const int tileX = (tile % surface.TilesAcross()) * Surface::TileWidth;
  const int tileY = (tile / surface.TilesAcross()) * Surface::TileHeight;
  const int tileWidth = std::min(Surface::TileWidth, surface.Width() - tileX);
  const int tileHeight = std::min(Surface::TileHeight, surface.Height() - tileY);
  TileBox box = surface.TileChange(tile);
  if (whole) box = {0, 0, uint8_t(tileWidth - 1), uint8_t(tileHeight - 1)};
  const int x0 = tileX + box.x0, y0 = tileY + box.y0;
  // Box ends are inclusive, hence the + 1. For a tile starting 4 pixels short of areaWidth_, a box
  // of columns 2 to 9 gives min(10, 4) - 2 = 2 columns.
  const int width = std::min(box.x1 + 1, areaWidth_ - tileX) - box.x0;
  const int height = std::min(box.y1 + 1, areaHeight_ - tileY) - box.y0;
  if (convert) ConvertBox(surface, target, x0, y0, width, height);
  // Converting all of it, find what it really shows unless that is known; a
  // box keeps the set as it is.
  if (whole && !surface.TileEntriesExact(tile))
    surface.TileTaken(tile, EntriesOf(surface, tileX, tileY, tileWidth, tileHeight));
  else
    surface.TileChangeTaken(tile);
  if (width > 0 && height > 0)
    converted_[tile] = {uint8_t(box.x0), uint8_t(box.y0), uint8_t(box.x0 + width - 1),
                        uint8_t(box.y0 + height - 1)};
  ++counts_.tilesConverted;
}

const std::vector<PushRect>& Presenter::Present(Surface& surface, const PixelLookup& current,
                                                const PixelBuffer& target, double now) {
  rects_.clear();
  ++counts_.presentations;
  const bool full = full_ || !SameBuffer(target, last_);
  wasFull_ = full;
  // The area is counted in surface pixels, rounded down: a target 1367 wide at scale 2 shows 683
  // columns.
  areaWidth_ = std::min(target.width / scale_, surface.Width());
  areaHeight_ = std::min(target.height / scale_, surface.Height());
  const int tiles = surface.TilesAcross() * surface.TilesDown();

  if (full) {
    full_ = false;
    last_ = target;
    // Set before converting, since both converters below read shown_.
    shown_ = current;
    lastColour_ = now;
    colourWaiting_ = false;
    ++counts_.full;
    if (scale_ == 1)
      ConvertIndexed(surface, shown_, areaWidth_, areaHeight_, target.pixels, target.pitch,
                     target.bytesPerPixel);
    else
      ConvertMagnified(surface, shown_, 0, 0, areaWidth_, areaHeight_, scale_, target.pixels,
                       target.pitch, target.bytesPerPixel);
    // Later colour changes choose their tiles by these entry sets, so each is rebuilt here, over
    // the full tile even where the target cuts it off.
    for (int t = 0; t < tiles; ++t) {
      const int x0 = (t % surface.TilesAcross()) * Surface::TileWidth;
      const int y0 = (t / surface.TilesAcross()) * Surface::TileHeight;
      surface.TileTaken(t, EntriesOf(surface, x0, y0,
                                     std::min(Surface::TileWidth, surface.Width() - x0),
                                     std::min(Surface::TileHeight, surface.Height() - y0)));
    }
    surface.ChangesTaken();
    counts_.tilesConverted += tiles;
    if (target.width > 0 && target.height > 0) rects_.push_back({0, 0, target.width, target.height});
    counts_.pixelsPushed += int64_t(target.width) * target.height;
    return rects_;
  }

  // Colour changes wait for their turn, then are all taken at once.
  EntrySet recoloured;
  colourWaiting_ = false;
  if (current != shown_) {
    // Half a refresh of leeway takes the change at the nearest presentation: with refresh_ at
    // 0.02, one that comes 0.008 seconds early takes it instead of waiting for the next.
    if (now + refresh_ / 2 >= lastColour_ + ColourLag) {
      for (int i = 0; i < 256; ++i)
        if (current[i] != shown_[i]) recoloured.Add(uint8_t(i));
      // Must follow the comparison, which needs the old colours, and precede the conversions,
      // which need the new ones.
      shown_ = current;
      lastColour_ = now;
      ++counts_.colourUpdates;
    } else {
      // Until then drawn tiles are still converted with the old shown_, so they match the rest of
      // the target.
      colourWaiting_ = true;
    }
  }
  const bool recolour = !recoloured.Empty();
  // The list is empty here, but colourWaiting_ may be set: a colour change can still be due with
  // nothing drawn.
  if (!surface.AnyChanged() && !recolour) return rects_;

  converted_.assign(size_t(tiles), TileBox{});
  // A tile showing a recoloured entry changes all over; a drawn one in its box.
  whole_.assign(size_t(tiles), 0);
  if (recolour)
    for (int t = 0; t < tiles; ++t) whole_[t] = surface.TileEntries(t).Meets(recoloured);
  // Whole tiles go a row of pixels at a time along each row of tiles, so that
  // the surface is read and the target written in address order.
  const int across = surface.TilesAcross();
  for (int ty = 0; recolour && ty < surface.TilesDown(); ++ty) {
    const uint8_t* flags = whole_.data() + size_t(ty) * across;
    for (int y = ty * Surface::TileHeight; y < std::min((ty + 1) * Surface::TileHeight, areaHeight_); ++y) {
      for (int tx = 0; tx < across; ++tx) {
        if (!flags[tx]) continue;
        // Neighbouring flagged tiles are converted as one stretch: flags 0 1 1 0 1 give tiles 1 to
        // 2, then tile 4. A stretch beyond areaWidth_ has no width left and ConvertBox skips it.
        const int first = tx;
        while (tx + 1 < across && flags[tx + 1]) ++tx;
        const int x0 = first * Surface::TileWidth;
        const int x1 = std::min((tx + 1) * Surface::TileWidth, areaWidth_);
        ConvertBox(surface, target, x0, y, x1 - x0, 1);
      }
    }
  }
  // Whole tiles had their pixels written above, so only their change, entries and box are
  // recorded. A tile both drawn and recoloured goes this way, as the full tile includes its box.
  for (int t = 0; t < tiles; ++t) {
    if (whole_[t])
      ConvertTile(surface, t, target, true, false);
    else if (surface.TileChanged(t))
      ConvertTile(surface, t, target, false, true);
  }
  FinishConversion();
  // Comes after the loop, which still reads each tile's own change.
  surface.ChangesTaken();
  CollectRects(surface);
  return rects_;
}

// Works in surface pixels, one row of tiles at a time: `above` holds rectangles that the current
// row may still extend, `here` those that the next row may.
void Presenter::CollectRects(const Surface& surface) {
  // Along each tile row, neighbouring converted boxes join into one rectangle
  // while that pushes no more than twice the pixels they hold; a rectangle
  // exactly below one of the row above extends it downwards.
  std::vector<PushRect> above, here;
  std::vector<bool> extended;
  const int across = surface.TilesAcross();
  for (int ty = 0; ty < surface.TilesDown(); ++ty) {
    const TileBox* row = converted_.data() + size_t(ty) * across;
    const int tileY = ty * Surface::TileHeight;
    here.clear();
    extended.assign(above.size(), false);
    PushRect run;
    int64_t held = 0;
    bool open = false;
    auto close = [&] {
      if (!open) return;
      open = false;
      // Extending needs the same x and width and no gap: a rectangle ending at y 32 and a run from
      // y 32, 10 high, become one 10 higher. The mark keeps the old rectangle from being listed as
      // well.
      for (size_t i = 0; i < above.size(); ++i) {
        const PushRect& r = above[i];
        if (!extended[i] && r.x == run.x && r.width == run.width && r.y + r.height == run.y) {
          extended[i] = true;
          here.push_back({r.x, r.y, r.width, r.height + run.height});
          return;
        }
      }
      here.push_back(run);
    };
    for (int tx = 0; tx < across; ++tx) {
      const TileBox& b = row[tx];
      if (b.Empty()) {
        close();
        continue;
      }
      const PushRect box{tx * Surface::TileWidth + b.x0, tileY + b.y0, b.x1 - b.x0 + 1,
                         b.y1 - b.y0 + 1};
      const int64_t area = int64_t(box.width) * box.height;
      if (open) {
        const int top = std::min(run.y, box.y);
        const int bottom = std::max(run.y + run.height, box.y + box.height);
        const PushRect joined{run.x, top, box.x + box.width - run.x, bottom - top};
        // Two 8x8 boxes side by side hold 128 pixels, so up to 256 may be pushed: a gap of 16
        // columns joins them (32 * 8 = 256), one of 17 does not (264).
        if (int64_t(joined.width) * joined.height <= 2 * (held + area)) {
          run = joined;
          held += area;
          continue;
        }
        close();
      }
      run = box;
      held = area;
      open = true;
    }
    // A run that reaches the last tile has no empty tile after it to close it.
    close();
    // What this row did not extend is finished, since a later row cannot touch it; the rest lives
    // on, longer, in `here`.
    for (size_t i = 0; i < above.size(); ++i)
      if (!extended[i]) rects_.push_back(above[i]);
    std::swap(above, here);
  }
  rects_.insert(rects_.end(), above.begin(), above.end());
  for (PushRect& r : rects_) {
    // Scaled only now, so the joining above weighs surface pixels while the caller gets target
    // pixels.
    r = {r.x * scale_, r.y * scale_, r.width * scale_, r.height * scale_};
    counts_.pixelsPushed += int64_t(r.width) * r.height;
  }
}

// Moves on to another buffer of the same layout without a full conversion: only the `stale`
// rectangles, given in target pixels, are written again.
void Presenter::Retarget(const Surface& surface, const PixelBuffer& target,
                         const std::vector<PushRect>& stale) {
  PixelBuffer moved = last_;
  // last_ with the new address, so that SameBuffer compares the layout alone. On a mismatch last_
  // stays as it was, and the next Present finds a different buffer and converts it all.
  moved.pixels = target.pixels;
  if (full_ || !last_.pixels || !target.pixels || !SameBuffer(moved, target)) return;
  last_ = target;
  const int width = std::min(target.width / scale_, surface.Width());
  const int height = std::min(target.height / scale_, surface.Height());
  for (const PushRect& r : stale) {
    // The surface pixels whose blocks meet the rectangle.
    const int x0 = std::max(0, r.x / scale_), y0 = std::max(0, r.y / scale_);
    // Rounded outwards to whole blocks: at scale 3, target columns 4 to 7 give x0 = 1 and x1 = 10
    // / 3 = 3, so surface columns 1 and 2 are converted.
    const int x1 = std::min(width, (r.x + r.width + scale_ - 1) / scale_);
    const int y1 = std::min(height, (r.y + r.height + scale_ - 1) / scale_);
    // The surface's recorded changes are not taken here, so the next Present still converts and
    // lists them.
    ConvertBox(surface, target, x0, y0, x1 - x0, y1 - y0);
  }
  FinishConversion();
}
