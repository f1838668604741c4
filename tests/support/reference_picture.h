#pragma once
// Pictures against reference PNGs a person has looked at: compared as decoded
// RGB pixels with zero tolerance. On a difference the picture drawn is written
// as NAME-ACTUAL.png beside the reference (in the build directory when the
// sources cannot be written) and the failure names the first differing pixel.
//
// TEMPORA_UPDATE_GOLDEN=1 in the environment writes the references instead
// (tools/update-golden.sh): look at every one it changes before committing it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/headless/png.h"
#include "platform/gdi/display.h"

struct Picture {
  int width = 0, height = 0;
  std::vector<RGBColour> pixels;  // rows top to bottom

  const RGBColour& At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// What a display shows, each pixel through its colour table.
inline Picture PictureOf(const Display& display) {
  RgbPicture shown = RenderPicture(display.screen, display.table);
  return Picture{shown.width, shown.height, std::move(shown.pixels)};
}

// The rectangle of w x h pixels at (left, top) of a picture; empty when it does not fit.
inline Picture Crop(const Picture& from, int left, int top, int w, int h) {
  if (left < 0 || top < 0 || left + w > from.width || top + h > from.height) return {};
  Picture p{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.pixels.push_back(from.At(left + x, top + y));
  return p;
}

inline bool LoadPicture(const std::string& path, Picture& picture) {
  return std::filesystem::exists(path) && ReadPng(path, picture.width, picture.height, picture.pixels);
}

inline bool SavePicture(const std::string& path, const Picture& picture) {
  return WritePng(path, RgbPicture{picture.width, picture.height, picture.pixels});
}

// The build directory: where the program under test was built.
inline std::filesystem::path BuildDirectory() {
  if (const char* p = std::getenv("TEMPORA_BINARY"); p && *p) return std::filesystem::path(p).parent_path();
  return "build";
}

// Writes the picture that was drawn as NAME-ACTUAL.png beside the reference
// NAME.png, or in the build directory when that fails; the path written, or
// "" when neither could be.
inline std::string KeepActual(const std::string& reference, const Picture& actual) {
  std::filesystem::path path(reference);
  const std::string name = path.stem().string() + "-ACTUAL.png";
  for (const std::filesystem::path& dir : {path.parent_path(), BuildDirectory()}) {
    const std::string to = (dir / name).string();
    if (SavePicture(to, actual)) return to;
  }
  return "";
}

// Same size and every pixel the same; otherwise names the first pixel that
// differs (row by row) and how many do.
inline ::testing::AssertionResult SamePicture(const Picture& expected, const Picture& actual) {
  if (expected.width != actual.width || expected.height != actual.height)
    return ::testing::AssertionFailure() << "size: expected " << expected.width << " x " << expected.height
                                         << ", got " << actual.width << " x " << actual.height;
  long differences = 0;
  size_t first = 0;
  for (size_t i = 0; i < expected.pixels.size(); ++i)
    if (!(expected.pixels[i] == actual.pixels[i]) && differences++ == 0) first = i;
  if (differences == 0) return ::testing::AssertionSuccess();
  const RGBColour &e = expected.pixels[first], &a = actual.pixels[first];
  return ::testing::AssertionFailure() << "pixel (" << first % size_t(actual.width) << ", "
                                       << first / size_t(actual.width) << "): expected (" << int(e.r) << ", "
                                       << int(e.g) << ", " << int(e.b) << "), got (" << int(a.r) << ", "
                                       << int(a.g) << ", " << int(a.b) << "); " << differences
                                       << " pixels differ";
}

// The expected picture against the one drawn; on a difference the one drawn
// is kept as `keepAs`-ACTUAL.png (see KeepActual) and the failure says where.
inline ::testing::AssertionResult MatchesPicture(const Picture& expected, const Picture& actual,
                                                 const std::string& keepAs) {
  ::testing::AssertionResult same = SamePicture(expected, actual);
  if (same) return same;
  const std::string kept = KeepActual(keepAs, actual);
  return same << "; the picture drawn is " << (kept.empty() ? "not written (cannot write)" : kept);
}

inline bool UpdatingReferences() {
  const char* p = std::getenv("TEMPORA_UPDATE_GOLDEN");
  return p && *p && std::string(p) != "0";
}

// The picture against the reference PNG `reference` (a path from the source root).
inline ::testing::AssertionResult MatchesReference(const std::string& reference, const Picture& actual) {
  const std::string stale = (std::filesystem::path(reference).parent_path() /
                             (std::filesystem::path(reference).stem().string() + "-ACTUAL.png"))
                                .string();
  std::filesystem::remove(stale);
  if (UpdatingReferences()) {
    Picture old;
    if (LoadPicture(reference, old) && SamePicture(old, actual)) return ::testing::AssertionSuccess();
    if (!SavePicture(reference, actual))
      return ::testing::AssertionFailure() << "cannot write the reference " << reference;
    std::printf("wrote the reference %s: look at it before committing it\n", reference.c_str());
    return ::testing::AssertionSuccess();
  }
  Picture expected;
  if (!LoadPicture(reference, expected)) {
    const std::string kept = KeepActual(reference, actual);
    return ::testing::AssertionFailure() << "no reference " << reference << "; the picture drawn is " << kept
                                         << " (TEMPORA_UPDATE_GOLDEN=1 writes the reference)";
  }
  ::testing::AssertionResult same = MatchesPicture(expected, actual, reference);
  if (!same) same << " (against " << reference << ")";
  return same;
}

inline ::testing::AssertionResult MatchesReference(const std::string& reference, const Display& display) {
  return MatchesReference(reference, PictureOf(display));
}
