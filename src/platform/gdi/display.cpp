#include "platform/gdi/display.h"

#include <algorithm>
#include <limits>

Surface::Surface(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(size_t(width_) * size_t(height_), 0) {}

void Surface::Fill(uint8_t index) { std::fill(pixels_.begin(), pixels_.end(), index); }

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
