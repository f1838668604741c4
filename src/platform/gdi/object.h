#pragma once
// The objects a device context can hold: pens, brushes, fonts and palettes.
// Handles are pointers to these; every live object is registered, so a stale or
// foreign handle is recognised and refused instead of followed.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

enum class GdiKind { Pen, Brush, Font, Palette };

struct GdiObject {
  explicit GdiObject(GdiKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  const GdiKind kind;
  bool stock = false;  // stock objects live for the whole run
};

struct PenObject : GdiObject {
  PenObject(int s, COLORREF c) : GdiObject(GdiKind::Pen), style(s), colour(c) {}
  int style;  // PS_SOLID or PS_NULL
  COLORREF colour;
};

struct BrushObject : GdiObject {
  BrushObject(bool n, COLORREF c) : GdiObject(GdiKind::Brush), hollow(n), colour(c) {}
  bool hollow;  // the null brush paints nothing
  COLORREF colour;
};

struct PaletteObject : GdiObject {
  PaletteObject() : GdiObject(GdiKind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

// One rendered character: a one-bit-per-pixel image (one byte per pixel here)
// placed relative to the pen position on the baseline.
struct Glyph {
  int width = 0, height = 0;
  int left = 0, top = 0;  // bitmap origin: x offset from the pen, rows above the baseline
  int advance = 0;        // whole pixels the pen moves
  std::vector<uint8_t> bits;
};

struct FontFace;  // the FreeType face behind a font (font.cpp)

struct FontObject : GdiObject {
  FontObject();
  ~FontObject() override;

  std::string requestedFace;
  std::string resolvedFile;
  int height = 0;   // cell height: ascent + descent
  int ascent = 0;
  int descent = 0;
  std::unique_ptr<FontFace> face;  // none when no font could be loaded: text draws nothing
  std::array<std::optional<Glyph>, 256> glyphs;  // by Windows-1252 character

  // The character's glyph, rendered on first use; an empty glyph without a face.
  const Glyph& GlyphFor(uint8_t character);
};

// Registry of live objects.
GdiObject* RegisterObject(std::unique_ptr<GdiObject> object);
bool IsLiveObject(const GdiObject* object);
void DestroyObject(GdiObject* object);
// Objects made since the start, and those alive now (tests of object lifetimes).
size_t ObjectsCreated();
size_t LiveObjectCount();

// The handle as that kind of object, or nullptr when it is not one (or not live).
PenObject* AsPen(HGDIOBJ h);
BrushObject* AsBrush(HGDIOBJ h);
FontObject* AsFont(HGDIOBJ h);
PaletteObject* AsPalette(HGDIOBJ h);

// Stock objects, made on first use.
PenObject* StockPen(int which);
BrushObject* StockBrush(int which);
FontObject* StockFont(int which);
PaletteObject* StockPalette();

// A font made the way CreateFont makes one (font.cpp).
std::unique_ptr<FontObject> MakeFont(int height, int width, int weight, bool italic,
                                     const std::string& face, bool quiet);
