#pragma once
// PNG files of what a display shows: each pixel through the colour table.
#include <string>
#include <vector>

#include "platform/gdi/display.h"

// A picture as the screen shows it: width x height colours, row by row.
struct RgbPicture {
  int width = 0, height = 0;
  std::vector<RGBColour> pixels;
};

// The surface through the table, each pixel a scale x scale block, on a picture
// of width x height (0: the magnified surface's own size); black where the
// surface does not reach.
RgbPicture RenderPicture(const Surface& surface, const ColourTable& table, int scale = 1,
                         int width = 0, int height = 0);
// `part` into `whole` with its top-left corner at (x, y), clipped.
void PastePicture(RgbPicture& whole, const RgbPicture& part, int x, int y);

// False (with errno-style message on stderr naming the file) when it cannot be written.
bool WritePng(const std::string& path, const RgbPicture& picture);
// Written whole or not at all (ReplaceFile); false, with a message on stderr
// naming the file, when it cannot be written.
bool WritePng(const std::string& path, const Surface& surface, const ColourTable& table);
bool WritePng(const std::string& path, const Display& display);

// Reads an 8-bit RGB or RGBA PNG into rows of RGB colours; false when it cannot.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<RGBColour>& pixels);
