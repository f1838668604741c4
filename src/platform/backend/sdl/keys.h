#pragma once
// Keys as SDL names and codes them, turned into Windows virtual-key codes.
// The header stays free of SDL so the headless backend can use the same table.
#include <cstdint>
#include <string>

// The virtual key for an SDL keycode; 0 when Windows has none for it.
uint16_t VirtualKeyForKeycode(int32_t keycode);

// The virtual key for a key name exactly as SDL_GetKeyFromName reads it
// ("Return", "Left Shift", "A", "F1"); 0 when SDL does not know the name or
// Windows has no code for the key.
uint16_t VirtualKeyForName(const std::string& name);
