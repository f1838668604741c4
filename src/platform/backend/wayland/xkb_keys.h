#pragma once
// Keys as xkbcommon names them (keysyms), turned into Windows virtual-key codes.
#include <cstdint>

// The virtual key for a keysym; 0 when Windows has none for it. Letters of
// either case give their capital, as the key itself does on Windows.
uint16_t VirtualKeyForKeysym(uint32_t keysym);
