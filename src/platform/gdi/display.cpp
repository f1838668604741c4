#include "platform/gdi/display.h"

#include <algorithm>
#include <cstring>
#include <limits>

Surface::Surface(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(size_t(width_) * size_t(height_), 0),
      tilesAcross_((width_ + TileWidth - 1) >> TileShiftX),
      tilesDown_((height_ + TileHeight - 1) >> TileShiftY) {
  // A new surface has never been shown: all of it is a change.
  Fill(0);
}

namespace {

// The first pixel from `p` on that is not `index`, eight at a time: most of a
// filled shape goes over pixels that already have its colour.
uint8_t* FirstOther(uint8_t* p, const uint8_t* end, uint8_t index) {
  const uint64_t same = 0x0101010101010101ull * index;
  for (uint64_t eight; end - p >= 8; p += 8) {
    std::memcpy(&eight, p, 8);
    if (eight != same) break;
  }
  while (p < end && *p == index) ++p;
  return p;
}

}  // namespace

void Surface::SetSpan(int y, int x0, int x1, uint8_t index) {
  uint8_t* row = pixels_.data() + size_t(y) * width_;
  // Tile by tile: only a piece with a pixel of another value is written and marked.
  for (int x = x0; x <= x1;) {
    const int last = std::min(x1, x | (TileWidth - 1));
    const uint8_t* end = row + last + 1;
    uint8_t* p = FirstOther(row + x, end, index);
    if (p < end) {
      const int first = int(p - row);
      std::memset(p, index, size_t(end - p));
      // The pixels from the first that differed on; the ones before kept their value.
      Mark(TileOf(x, y), first, last, y, y, index);
    }
    x = last + 1;
  }
}

void Surface::Fill(uint8_t index) {
  std::fill(pixels_.begin(), pixels_.end(), index);
  EntrySet only;
  only.Add(index);
  const size_t tiles = size_t(tilesAcross_) * tilesDown_;
  entries_.assign(tiles, only);
  exact_.assign(tiles, 1);
  boxes_.assign(tiles, TileBox{});
  for (int t = 0; t < int(tiles); ++t) {
    const int x0 = (t % tilesAcross_) * TileWidth, y0 = (t / tilesAcross_) * TileHeight;
    boxes_[t] = {0, 0, uint8_t(std::min(TileWidth, width_ - x0) - 1),
                 uint8_t(std::min(TileHeight, height_ - y0) - 1)};
  }
  anyChanged_ = true;
}

ColourTable::ColourTable() = default;

uint8_t ColourTable::IndexForRGB(RGBColour c) {
  for (int i = PaletteEntries; i < nextFree_; ++i)
    if (entries_[i] == c) return uint8_t(i);
  if (nextFree_ < int(entries_.size())) {
    entries_[nextFree_] = c;
    return uint8_t(nextFree_++);
  }
  // Full: the nearest colour already given out (never a palette entry, which animates).
  int best = PaletteEntries;
  long bestDistance = std::numeric_limits<long>::max();
  for (int i = PaletteEntries; i < int(entries_.size()); ++i) {
    long dr = long(entries_[i].r) - c.r, dg = long(entries_[i].g) - c.g,
         db = long(entries_[i].b) - c.b;
    long d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return uint8_t(best);
}

namespace {
Display display{Surface(640, 480), ColourTable(), 24, nullptr};
}  // namespace

Display& TheDisplay() { return display; }

void InitDisplay(int width, int height, int bitsPerPixel) {
  display.screen = Surface(width, height);
  display.table = ColourTable();
  display.bitsPerPixel = bitsPerPixel;
  display.realisedPalette = nullptr;
}
