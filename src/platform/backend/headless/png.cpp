#include "platform/backend/headless/png.h"

#include <png.h>

#include <cerrno>
#include <cstring>

#include "platform/kernel/whole_file.h"
#include "platform/report.h"

bool WritePng(const std::string& path, const Surface& surface, const ColourTable& table) {
  std::vector<uint8_t> rgb(size_t(surface.Width()) * surface.Height() * 3);
  for (int y = 0; y < surface.Height(); ++y) {
    const uint8_t* row = surface.Row(y);
    for (int x = 0; x < surface.Width(); ++x) {
      const RGBColour& c = table[row[x]];
      uint8_t* out = &rgb[(size_t(y) * surface.Width() + x) * 3];
      out[0] = c.r;
      out[1] = c.g;
      out[2] = c.b;
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(surface.Width());
  image.height = png_uint_32(surface.Height());
  image.format = PNG_FORMAT_RGB;
  // Encoded in memory first, so that the file is written whole or not at all.
  png_alloc_size_t size = 0;
  std::string bytes;
  if (png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr)) {
    bytes.resize(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr))
      bytes.clear();
  }
  std::string error = image.message;
  png_image_free(&image);
  if (bytes.empty() || !ReplaceFile(path, bytes, GivePlainMode, error)) {
    ReportFailure("WritePng", "cannot write %s: %s", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

bool WritePng(const std::string& path, const Display& display) {
  return WritePng(path, display.screen, display.table);
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<RGBColour>& pixels) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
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
  width = int(image.width);
  height = int(image.height);
  pixels.resize(size_t(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
  return true;
}
