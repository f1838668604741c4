#include <algorithm>
#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/gdi/object.h"
#include "platform/report.h"

PaletteObject* StockPalette() {
  static PaletteObject* palette = nullptr;
  if (!palette) {
    // The twenty static colours every Windows display keeps.
    static const BYTE colours[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    auto p = std::make_unique<PaletteObject>();
    for (auto& c : colours) p->entries.push_back({c[0], c[1], c[2], 0});
    p->stock = true;
    palette = static_cast<PaletteObject*>(RegisterObject(std::move(p)));
  }
  return palette;
}

HPALETTE CreatePalette(const LOGPALETTE* record) {
  if (!record || record->palVersion != 0x300 || record->palNumEntries == 0) {
    ReportFailure("CreatePalette", "not a version 0x300 palette record with entries");
    return nullptr;
  }
  auto p = std::make_unique<PaletteObject>();
  p->entries.resize(record->palNumEntries);
  // The entries follow the header in memory, past the declared one-element array.
  std::memcpy(p->entries.data(), reinterpret_cast<const BYTE*>(record->palPalEntry),
              p->entries.size() * sizeof(PALETTEENTRY));
  return RegisterObject(std::move(p));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  DeviceContext* dc = LiveDC(hdc);
  PaletteObject* p = AsPalette(palette);
  if (!dc || !p) return nullptr;
  PaletteObject* previous = dc->palette;
  dc->palette = p;
  return previous;
}

UINT RealizePalette(HDC hdc) {
  DeviceContext* dc = LiveDC(hdc);
  if (!dc) return 0;
  // The default palette is the static colours, always there: realising it maps nothing.
  if (dc->palette->stock) return 0;
  Display& display = TheDisplay();
  // Only the first entries belong to the logical palette; the rest of the table
  // shows plain RGB colours.
  UINT count = UINT(std::min<size_t>(dc->palette->entries.size(), PaletteEntries));
  for (UINT i = 0; i < count; ++i) {
    const PALETTEENTRY& e = dc->palette->entries[i];
    display.table.SetPaletteEntry(int(i), {e.peRed, e.peGreen, e.peBlue});
  }
  display.realisedPalette = dc->palette;
  return count;
}

void AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  PaletteObject* p = AsPalette(palette);
  if (!p || !entries) return;
  Display& display = TheDisplay();
  bool shown = display.realisedPalette == p;
  if (start >= p->entries.size()) return;
  count = UINT(std::min<size_t>(count, p->entries.size() - start));
  for (UINT k = 0; k < count; ++k) {
    PALETTEENTRY& e = p->entries[start + k];
    // Only PC_RESERVED entries change on screen: AnimatePalette leaves the others alone.
    if (!(e.peFlags & PC_RESERVED)) continue;
    e.peRed = entries[k].peRed;
    e.peGreen = entries[k].peGreen;
    e.peBlue = entries[k].peBlue;
    if (shown && start + k < UINT(PaletteEntries))
      display.table.SetPaletteEntry(int(start + k), {e.peRed, e.peGreen, e.peBlue});
  }
}
