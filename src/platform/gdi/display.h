#pragma once
// The display the GDI draws on: one indexed surface (a byte per pixel) and a
// 256-entry colour table. Backends present it; tests read it back.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/windef.h"

struct RGBColour {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const RGBColour&) const = default;
};

// A set of colour-table entries, one bit each.
struct EntrySet {
  std::array<uint64_t, 4> bits{};
  void Add(uint8_t i) { bits[i >> 6] |= uint64_t(1) << (i & 63); }
  bool Has(int i) const { return (bits[i >> 6] >> (i & 63)) & 1; }
  bool Meets(const EntrySet& o) const {
    return ((bits[0] & o.bits[0]) | (bits[1] & o.bits[1]) | (bits[2] & o.bits[2]) |
            (bits[3] & o.bits[3])) != 0;
  }
  bool Empty() const { return (bits[0] | bits[1] | bits[2] | bits[3]) == 0; }
  bool operator==(const EntrySet&) const = default;
};

// The indexed pixels, and what changed since a presentation took them: the
// surface is cut into tiles, and each tile knows whether a pixel in it changed
// value since, and which table entries it showed then. A changed tile is
// converted at the next presentation, which finds its entries again; so a write
// only marks its tile.
class Surface {
 public:
  static constexpr int TileShiftX = 6, TileShiftY = 4;
  static constexpr int TileWidth = 1 << TileShiftX, TileHeight = 1 << TileShiftY;

  Surface() = default;
  Surface(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  uint8_t At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
  void Set(int x, int y, uint8_t index) {
    uint8_t& p = pixels_[size_t(y) * width_ + x];
    if (p == index) return;
    p = index;
    Mark((y >> TileShiftY) * tilesAcross_ + (x >> TileShiftX));
  }
  // Sets pixels one at a time in one index, marking a run of them in one tile
  // once: for lines, outlines and glyphs.
  class Plotter {
   public:
    Plotter(Surface& surface, uint8_t index) : surface_(surface), index_(index) {}
    void Set(int x, int y) {
      uint8_t& p = surface_.pixels_[size_t(y) * surface_.width_ + x];
      if (p == index_) return;
      p = index_;
      const int tile = (y >> TileShiftY) * surface_.tilesAcross_ + (x >> TileShiftX);
      if (tile != lastTile_) {
        surface_.Mark(tile);
        lastTile_ = tile;
      }
    }

   private:
    Surface& surface_;
    uint8_t index_;
    int lastTile_ = -1;
  };

  // Pixels x0..x1 (both included, inside the surface) of row y.
  void SetSpan(int y, int x0, int x1, uint8_t index);
  void Fill(uint8_t index);
  const uint8_t* Row(int y) const { return pixels_.data() + size_t(y) * width_; }

  // Change tracking, for presentation. Tiles are numbered row by row.
  int TilesAcross() const { return tilesAcross_; }
  int TilesDown() const { return tilesDown_; }
  bool AnyChanged() const { return anyChanged_; }
  bool TileChanged(int tile) const { return changed_[tile] != 0; }
  // The entries the tile showed when last taken; of no use while it is changed.
  const EntrySet& TileEntries(int tile) const { return entries_[tile]; }
  // A presentation converted the tile: no change waits in it, and it shows exactly `shows`.
  void TileTaken(int tile, const EntrySet& shows) {
    changed_[tile] = 0;
    entries_[tile] = shows;
  }
  // Every tile changed is taken; a presentation calls this after taking them all.
  void ChangesTaken() { anyChanged_ = false; }

 private:
  void Mark(int tile) {
    changed_[tile] = 1;
    anyChanged_ = true;
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  int tilesAcross_ = 0, tilesDown_ = 0;
  std::vector<uint8_t> changed_;
  std::vector<EntrySet> entries_;
  bool anyChanged_ = false;
};

// Entries 0..PaletteEntries-1 show the realised logical palette; the rest are
// handed out to plain RGB colours.
constexpr int PaletteEntries = 50;

class ColourTable {
 public:
  ColourTable();
  const RGBColour& operator[](int i) const { return entries_[i]; }
  void SetPaletteEntry(int i, RGBColour c) { entries_[i] = c; }
  // The table entry that shows a plain RGB colour: exact match first, then a
  // free entry, then the nearest when the table is full.
  uint8_t IndexForRGB(RGBColour c);
  const std::array<RGBColour, 256>& Entries() const { return entries_; }

 private:
  std::array<RGBColour, 256> entries_{};
  int nextFree_ = PaletteEntries;
};

struct Display {
  Surface screen;
  ColourTable table;
  int bitsPerPixel = 24;
  HGDIOBJ realisedPalette = nullptr;  // the palette whose entries the table shows
};

// The one display of the process. InitDisplay replaces it (backends, tests).
Display& TheDisplay();
void InitDisplay(int width, int height, int bitsPerPixel);
