#pragma once
// Which font serves a requested face: fontconfig on the desktop, the faces
// built into the program where there is no fontconfig (the web). One of the
// two lookups is compiled in, chosen by the build.
#include <cstddef>
#include <string>

struct FontFaceMatch {
  std::string file;                     // the face's file, or the built-in face's name
  const unsigned char* data = nullptr;  // a built-in face's bytes; nullptr: read `file`
  size_t size = 0;
  int index = 0;       // the face within the file
  bool named = false;  // the face asked for, or one the lookup holds as the same
};

FontFaceMatch FindFontFace(const std::string& family, int weight, bool italic);
