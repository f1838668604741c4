/*
 * Turns indexed surfaces into RGB pictures and moves pictures to and from PNG files with libpng's
 * simplified API. A display or surface passes through RenderPicture into an RgbPicture; the
 * WritePng that takes a picture encodes it in memory and hands the bytes to WriteResultFile, and
 * the other two overloads only lead there. Failures go to ReportFailure and come back as false.
 */
#include "platform/backend/headless/png.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/kernel/whole_file.h"
#include "platform/report.h"

RgbPicture RenderPicture(const Surface& surface, const ColourTable& table, int scale, int width,
                         int height) {
  scale = std::max(scale, 1);
  RgbPicture picture;
  picture.width = width > 0 ? width : surface.Width() * scale;
  picture.height = height > 0 ? height : surface.Height() * scale;
  picture.pixels.assign(size_t(picture.width) * picture.height, RGBColour{});
  // Only whole blocks are drawn. At scale 2 on a picture 501 wide at most 250 surface pixels fit,
  // filling 500 columns; the last column keeps the black it was assigned.
  const int across = std::min(surface.Width(), picture.width / scale);
  const int down = std::min(surface.Height(), picture.height / scale);
  for (int y = 0; y < down; ++y) {
    const uint8_t* row = surface.Row(y);
    RGBColour* out = &picture.pixels[size_t(y) * scale * picture.width];
    for (int x = 0; x < across; ++x)
      std::fill_n(out + size_t(x) * scale, scale, table[row[x]]);
    // The block's first row is finished, so its other rows are copies of it, not new lookups.
    for (int copy = 1; copy < scale; ++copy)
      std::copy_n(out, size_t(across) * scale, out + size_t(copy) * picture.width);
  }
  return picture;
}

void PastePicture(RgbPicture& whole, const RgbPicture& part, int x, int y) {
  for (int row = std::max(0, -y); row < part.height && y + row < whole.height; ++row) {
    // The part's columns that land inside the whole. A part 100 wide at x = -30 on a whole 50 wide
    // gives from 30 and to 80: 50 columns, written from column 0.
    const int from = std::max(0, -x);
    const int to = std::min(part.width, whole.width - x);
    // The column range is the same for each row, so an empty one ends the paste.
    if (to <= from) return;
    std::copy(part.pixels.begin() + size_t(row) * part.width + from,
              part.pixels.begin() + size_t(row) * part.width + to,
              whole.pixels.begin() + size_t(y + row) * whole.width + x + from);
  }
}

bool WritePng(const std::string& path, const RgbPicture& picture) {
  std::vector<uint8_t> rgb(picture.pixels.size() * 3);
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    rgb[3 * i] = picture.pixels[i].r;
    rgb[3 * i + 1] = picture.pixels[i].g;
    rgb[3 * i + 2] = picture.pixels[i].b;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(picture.width);
  image.height = png_uint_32(picture.height);
  image.format = PNG_FORMAT_RGB;
  // Encoded in memory first, so that the file is written whole or not at all.
  png_alloc_size_t size = 0;
  std::string bytes;
  if (png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr)) {
    bytes.resize(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr))
      bytes.clear();
  }
  // Taken before the image is freed; WriteResultFile puts its own cause here if the encoding
  // worked but the file did not.
  std::string error = image.message;
  png_image_free(&image);
  if (bytes.empty() || !WriteResultFile(path, bytes, error)) {
    ReportFailure("WritePng", "cannot write %s: %s", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

bool WritePng(const std::string& path, const Surface& surface, const ColourTable& table) {
  return WritePng(path, RenderPicture(surface, table));
}

bool WritePng(const std::string& path, const Display& display) {
  return WritePng(path, display.screen, display.table);
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<RGBColour>& pixels) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // Cleared so that an old errno is not blamed: if it is still 0 after a failure, libpng's message
  // tells the cause.
  errno = 0;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ReportFailure("ReadPng", "cannot read %s: %s", path.c_str(),
                  errno ? std::strerror(errno) : image.message);
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    ReportFailure("ReadPng", "cannot decode %s: %s", path.c_str(), image.message);
    png_image_free(&image);
    return false;
  }
  // A finished read has already released libpng's state, so success needs no png_image_free.
  width = int(image.width);
  height = int(image.height);
  pixels.resize(size_t(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
  return true;
}
