#pragma once
// The display the GDI draws on: one indexed surface (a byte per pixel) and a
// 256-entry colour table. Backends present it; tests read it back.
#include <algorithm>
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

// The part of a tile that changed: columns x0..x1 and rows y0..y1 within it,
// empty when x0 > x1.
struct TileBox {
  uint8_t x0 = 255, y0 = 255, x1 = 0, y1 = 0;
  bool Empty() const { return x0 > x1; }
};

// The indexed pixels, and what changed since a presentation took them: the
// surface is cut into tiles, and each tile knows the box of the pixels in it
// whose value changed, and a set of the table entries it shows. The set may
// hold more than the tile shows (an overwritten pixel's old entry stays in it
// until the whole tile is converted again); more only costs a conversion,
// never a wrong picture.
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
    Mark(TileOf(x, y), x, x, y, y, index);
  }
  // Sets pixels one at a time in one index, for lines, outlines and glyphs: the
  // box of a run of changes in one tile is kept at hand and marked once. When
  // the pixels come in order along both axes (a line), `Monotonic` keeps only
  // the first and the last of a run.
  template <bool Monotonic = false>
  class Plotter {
   public:
    Plotter(Surface& surface, uint8_t index) : surface_(surface), index_(index) {}
    Plotter(const Plotter&) = delete;
    Plotter& operator=(const Plotter&) = delete;
    ~Plotter() { Flush(); }
    // Inlined into the drawing loops: most calls find the pixel as it should be.
    [[gnu::always_inline]] void Set(int x, int y) {
      uint8_t& p = surface_.pixels_[size_t(y) * surface_.width_ + x];
      if (p == index_) return;
      p = index_;
      const int tile = surface_.TileOf(x, y);
      if (tile != tile_) {
        Begin(tile, x, y);
        return;
      }
      if (Monotonic) {
        x1_ = x;
        y1_ = y;
      } else {
        x0_ = std::min(x0_, x);
        x1_ = std::max(x1_, x);
        y0_ = std::min(y0_, y);
        y1_ = std::max(y1_, y);
      }
    }

   private:
    [[gnu::noinline]] void Begin(int tile, int x, int y) {
      Flush();
      tile_ = tile;
      x0_ = x1_ = x;
      y0_ = y1_ = y;
    }
    void Flush() {
      if (tile_ < 0) return;
      surface_.Mark(tile_, std::min(x0_, x1_), std::max(x0_, x1_), std::min(y0_, y1_),
                    std::max(y0_, y1_), index_);
    }
    Surface& surface_;
    uint8_t index_;
    int tile_ = -1;
    int x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0;
  };

  // Pixels x0..x1 (both included, inside the surface) of row y.
  void SetSpan(int y, int x0, int x1, uint8_t index);
  void Fill(uint8_t index);
  const uint8_t* Row(int y) const { return pixels_.data() + size_t(y) * width_; }

  // Change tracking, for presentation. Tiles are numbered row by row.
  int TilesAcross() const { return tilesAcross_; }
  int TilesDown() const { return tilesDown_; }
  bool AnyChanged() const { return anyChanged_; }
  const TileBox& TileChange(int tile) const { return boxes_[tile]; }
  bool TileChanged(int tile) const { return !boxes_[tile].Empty(); }
  const EntrySet& TileEntries(int tile) const { return entries_[tile]; }
  // Whether the set is exactly what the tile shows: nothing written since it was found.
  bool TileEntriesExact(int tile) const { return exact_[tile] != 0; }
  // A presentation converted the whole tile and found it shows exactly `shows`.
  void TileTaken(int tile, const EntrySet& shows) {
    boxes_[tile] = TileBox{};
    entries_[tile] = shows;
    exact_[tile] = 1;
  }
  // A presentation converted the box that changed.
  void TileChangeTaken(int tile) { boxes_[tile] = TileBox{}; }
  // Every change is taken; a presentation calls this after taking them all.
  void ChangesTaken() { anyChanged_ = false; }

 private:
  int TileOf(int x, int y) const { return (y >> TileShiftY) * tilesAcross_ + (x >> TileShiftX); }
  // Pixels in x0..x1 by y0..y1, all in `tile`, changed to `index`.
  void Mark(int tile, int x0, int x1, int y0, int y1, uint8_t index) {
    TileBox& box = boxes_[tile];
    box.x0 = std::min(box.x0, uint8_t(x0 & (TileWidth - 1)));
    box.x1 = std::max(box.x1, uint8_t(x1 & (TileWidth - 1)));
    box.y0 = std::min(box.y0, uint8_t(y0 & (TileHeight - 1)));
    box.y1 = std::max(box.y1, uint8_t(y1 & (TileHeight - 1)));
    entries_[tile].Add(index);
    exact_[tile] = 0;
    anyChanged_ = true;
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  int tilesAcross_ = 0, tilesDown_ = 0;
  std::vector<TileBox> boxes_;
  std::vector<EntrySet> entries_;
  std::vector<uint8_t> exact_;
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
