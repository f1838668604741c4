// Fonts through FreeType (their outlines), the face found by FindFontFace; rendered
// one bit per pixel so that every text pixel is exactly one colour.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <set>

#include "platform/gdi/dc.h"
#include "platform/gdi/font_lookup.h"
#include "platform/gdi/object.h"
#include "platform/kernel/runtime.h"
#include "platform/report.h"

// Owns the FreeType face, so dropping the last holder closes it; `face` stays null when nothing
// was opened.
struct FontFace {
  FT_Face face = nullptr;
  ~FontFace() {
    if (face) FT_Done_Face(face);
  }
};

namespace {
constexpr const char* DefaultFace = "Liberation Sans";

FT_Library Library() {
  static FT_Library library = nullptr;
  // Tried once per process: after a failed start every later call returns null without another
  // report, and MakeFont then gives fonts that have no face.
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (FT_Init_FreeType(&library) != 0) {
      ReportFailure("CreateFont", "FreeType cannot start; text will not be drawn");
      library = nullptr;
    }
  }
  return library;
}

// The average character width as the first TrueType fonts of Windows defined it:
// lower-case letters and the space weighted by their frequency in English text.
double AverageCharWidthUnits(FT_Face face) {
  // The weights add up to 1000, hence the division at the end: if all 27 characters were 500 units
  // wide, the sum would be 500000 and the average 500.
  static const int weights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56,
                                  56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2, 166};
  double sum = 0;
  for (int k = 0; k < 27; ++k) {
    FT_ULong code = k < 26 ? FT_ULong('a' + k) : FT_ULong(' ');
    FT_UInt glyph = FT_Get_Char_Index(face, code);
    FT_Fixed advance = 0;
    // One missing character would skew the average, so the whole sum is dropped for the font's own
    // figure, or failing that half its widest advance. Advances are read unscaled, in font units,
    // because MakeFont calls this before it sets a size.
    if (glyph == 0 || FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) != 0) {
      auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      if (os2 && os2->xAvgCharWidth > 0) return os2->xAvgCharWidth;
      return face->max_advance_width / 2.0;
    }
    sum += double(advance) * weights[k];
  }
  return sum / 1000.0;
}

// Windows-1252 characters 0x80..0x9F; the others are Latin-1.
FT_ULong Unicode(uint8_t c) {
  static const uint16_t high[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  // 0x80 becomes 0x20AC through the table, while 0x41 and 0xE9 stand for themselves.
  return (c >= 0x80 && c < 0xA0) ? high[c - 0x80] : c;
}
}  // namespace

FontObject::FontObject() : GdiObject(GdiKind::Font) {}
// Defined here because FontFace is a complete type only in this place, as destroying it requires.
FontObject::~FontObject() = default;

const Glyph& FontObject::GlyphFor(uint8_t character) {
  std::optional<Glyph>& slot = glyphs[character];
  if (slot) return *slot;
  // Filled before anything can fail, so a character that cannot be loaded is remembered as an
  // empty glyph and not tried again at every draw.
  slot.emplace();
  if (!face) return *slot;
  FT_Face f = face->face;
  FT_UInt index = FT_Get_Char_Index(f, Unicode(character));
  if (FT_Load_Glyph(f, index, FT_LOAD_NO_HINTING | FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0)
    return *slot;
  // The unhinted advance is in 16.16 fixed point: 475136 / 65536 is 7.25 pixels, rounded to 7. It
  // is set before rendering, so text still moves on if the rendering fails.
  slot->advance = Round(double(f->glyph->linearHoriAdvance) / 65536.0);
  if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_MONO) != 0) return *slot;
  const FT_Bitmap& bitmap = f->glyph->bitmap;
  slot->width = int(bitmap.width);
  slot->height = int(bitmap.rows);
  slot->left = f->glyph->bitmap_left;
  slot->top = f->glyph->bitmap_top;
  slot->bits.assign(size_t(slot->width) * slot->height, 0);
  for (int y = 0; y < slot->height; ++y) {
    const unsigned char* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
    for (int x = 0; x < slot->width; ++x) {
      // A mono bitmap packs eight pixels to a byte, leftmost in the highest bit: x = 10 is tested
      // in row[1] with 0x20. Rows are `pitch` bytes apart, padding included, whereas `bits` holds
      // one byte per pixel without gaps.
      bool on = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] & (0x80 >> (x & 7))) != 0
                                                         : row[x] >= 128;
      slot->bits[size_t(y) * slot->width + x] = on ? 1 : 0;
    }
  }
  return *slot;
}

std::unique_ptr<FontObject> MakeFont(int height, int width, int weight, bool italic,
                                     const std::string& faceName, bool quiet) {
  // A font is returned whatever happens. Without a face it still counts as an object, and GlyphFor
  // gives empty glyphs for it.
  auto font = std::make_unique<FontObject>();
  font->requestedFace = faceName;
  if (weight <= 0) weight = FW_NORMAL;
  FT_Library library = Library();
  if (!library) return font;

  FontFaceMatch match = FindFontFace(faceName, weight, italic);
  if (!match.named) {
    FontFaceMatch fallback = FindFontFace(DefaultFace, weight, italic);
    // The first match is kept only when the default face turns up nothing either, since it may
    // still name a usable file.
    if (fallback.named || !fallback.file.empty()) match = fallback;
    if (!quiet) {
      static std::set<std::string> reported;
      // Said once for each face name, however many fonts ask for it.
      if (reported.insert(faceName).second)
        ReportFailure("CreateFont", "no font \"%s\" on this system; using %s", faceName.c_str(),
                       match.file.empty() ? "nothing" : match.file.c_str());
    }
  }
  auto face = std::make_unique<FontFace>();
  // FreeType does not copy a font given in memory, so `match.data` must stay valid as long as the
  // face is open.
  const bool loaded =
      match.data ? FT_New_Memory_Face(library, match.data, FT_Long(match.size), match.index,
                                      &face->face) == 0
                 : !match.file.empty() &&
                       FT_New_Face(library, match.file.c_str(), match.index, &face->face) == 0;
  // The sizes below are computed from outline units, which a bitmap-only font lacks. Returning
  // here also closes a face that was opened but is not scalable.
  if (!loaded || !FT_IS_SCALABLE(face->face)) {
    ReportFailure("CreateFont", "cannot load a font for \"%s\"; text will not be drawn",
                  faceName.c_str());
    return font;
  }
  FT_Face f = face->face;
  // GlyphFor looks characters up by Unicode value.
  FT_Select_Charmap(f, FT_ENCODING_UNICODE);
  font->resolvedFile = match.file;

  // The cell is the Windows ascent plus descent; a negative height asks for the em.
  const double units = f->units_per_EM;
  // FreeType's descender is negative below the baseline; the sign is turned so both parts can be
  // added.
  double ascentUnits = f->ascender, descentUnits = -double(f->descender);
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
      os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    ascentUnits = os2->usWinAscent;
    descentUnits = os2->usWinDescent;
  }
  const double cellUnits = ascentUnits + descentUnits;
  if (height == 0) height = 16;
  double emPixels;
  if (height > 0) {
    // With 2048 units to the em, ascent 1854 and descent 434, height 16 gives an em of 14.32
    // pixels and an ascent of 13. Height -16 gives an em of 16, an ascent of 14 and a cell of 17.
    emPixels = height * units / cellUnits;
    font->height = height;
    font->ascent = Round(height * ascentUnits / cellUnits);
  } else {
    emPixels = -height;
    font->ascent = Round(emPixels * ascentUnits / units);
    font->height = font->ascent + Round(emPixels * descentUnits / units);
  }
  // Taken as the remainder, so ascent and descent add up to the height despite rounding.
  font->descent = font->height - font->ascent;
  // The width stretches or squeezes the face so its average character is that wide.
  double emWidthPixels = emPixels;
  // Width 8 with an average of 1024 units in a 2048-unit em makes the em 16 pixels wide. Width 0
  // keeps the face's proportions.
  if (width != 0) emWidthPixels = std::abs(width) * units / AverageCharWidthUnits(f);
  // Sizes are in 64ths of a point, and at 72 dpi a point is a pixel: 14.5 pixels is passed as 928.
  FT_Set_Char_Size(f, FT_F26Dot6(std::lround(emWidthPixels * 64)),
                   FT_F26Dot6(std::lround(emPixels * 64)), 72, 72);
  font->face = std::move(face);
  return font;
}

FontObject* StockFont(int which) {
  static FontObject* system = nullptr;
  static FontObject* variable = nullptr;
  auto make = [](int height, int weight, const char* face) {
    auto font = MakeFont(height, 0, weight, false, face, false);
    font->stock = true;
    return static_cast<FontObject*>(RegisterObject(std::move(font)));
  };
  // Each is made on first use and kept; any index but ANSI_VAR_FONT gets the system font.
  if (which == ANSI_VAR_FONT) return variable ? variable : (variable = make(13, FW_NORMAL, "Arial"));
  return system ? system : (system = make(16, FW_BOLD, DefaultFace));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE, BYTE, BYTE, BYTE, BYTE, const char* face) {
  // Unsupported styles are reported, but the font is still made, upright and plain.
  if (escapement != 0 || orientation != 0) ReportUnsupported("CreateFont", "rotated text");
  if (underline || strikeOut) ReportUnsupported("CreateFont", "underlined or struck-out text");
  return RegisterObject(MakeFont(height, width, weight, italic != 0, face ? face : "", false));
}

