#include <strings.h>

#include "platform/gdi/font_lookup.h"

namespace {
struct EmbeddedFile {
  const char* name;
  const unsigned char* data;
  size_t size;
};
#include "embedded_fonts.inc"

// The families fontconfig's metric aliases hold as Liberation Sans.
constexpr const char* SameAsLiberationSans[] = {"Liberation Sans", "Arial", "Arimo", "Albany",
                                                "Albany AMT"};
}  // namespace

// Only Liberation Sans is built in, upright: every request gets its nearest
// weight, as fontconfig would give it (bold from semi-bold up). Nothing the
// program draws is italic, so the page carries no italic faces.
FontFaceMatch FindFontFace(const std::string& family, int weight, bool) {
  const bool bold = weight > 550;
  const char* wanted = bold ? "LiberationSans-Bold.ttf" : "LiberationSans-Regular.ttf";
  FontFaceMatch result;
  for (const EmbeddedFile* f = embeddedFonts; f->name; ++f) {
    if (strcasecmp(f->name, wanted) != 0) continue;
    result.file = f->name;
    result.data = f->data;
    result.size = f->size;
  }
  for (const char* same : SameAsLiberationSans)
    if (strcasecmp(family.c_str(), same) == 0) result.named = true;
  return result;
}
