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

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  uint8_t At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
  void Set(int x, int y, uint8_t index) { pixels_[size_t(y) * width_ + x] = index; }
  void Fill(uint8_t index);
  const uint8_t* Row(int y) const { return pixels_.data() + size_t(y) * width_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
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
