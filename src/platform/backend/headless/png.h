#pragma once
// PNG files of what a display shows: each pixel through the colour table.
#include <string>
#include <vector>

#include "platform/gdi/display.h"

// Written whole or not at all (ReplaceFile); false, with a message on stderr
// naming the file, when it cannot be written.
bool WritePng(const std::string& path, const Surface& surface, const ColourTable& table);
bool WritePng(const std::string& path, const Display& display);

// Reads an 8-bit RGB or RGBA PNG into rows of RGB colours; false when it cannot.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<RGBColour>& pixels);
