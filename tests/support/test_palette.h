#pragma once
// The presentation tests' palette: 50 entries, each a colour of its own
// (entry i is 5i, 255 - 5i, 3i), animatable.
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"

inline HPALETTE MakeTestPalette() {
  std::vector<uint8_t> record(4 + 50 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(record.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 50;
  for (int i = 0; i < 50; ++i) lp->palPalEntry[i] = {BYTE(i * 5), BYTE(255 - i * 5), BYTE(i * 3), PC_RESERVED};
  return CreatePalette(lp);
}
