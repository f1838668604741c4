/*
 * Asks fontconfig for the installed face nearest to a family, weight and slant, and reports its
 * file and index. The names counted as the requested family are collected from the substituted
 * pattern, then compared with the family names of the match.
 */
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <set>

#include "platform/gdi/font_lookup.h"

// The families fontconfig treats as the requested one (the name itself and its
// metric-compatible aliases) carry strong bindings; fallbacks are weak.
FontFaceMatch FindFontFace(const std::string& family, int weight, bool italic) {
  FontFaceMatch result;
  // Without fontconfig the result keeps an empty file and named stays false.
  if (!FcInit()) return result;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddDouble(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  std::set<std::string> same;
  FcValue value;
  FcValueBinding binding;
  // Read only after FcConfigSubstitute, which adds the aliases; before it the pattern holds just
  // the requested name.
  for (int i = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch;
       ++i) {
    if (value.type == FcTypeString && binding != FcValueBindingWeak)
      same.insert(reinterpret_cast<const char*>(value.u.s));
  }
  FcResult outcome;
  FcPattern* match = FcFontMatch(nullptr, pattern, &outcome);
  if (match) {
    FcChar8* file = nullptr;
    // The string belongs to the match pattern, so it is copied before that pattern is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
      result.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &result.index);
    FcChar8* name = nullptr;
    // A face may carry several family names; one hit is enough.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
      for (const std::string& s : same)
        if (strcasecmp(s.c_str(), reinterpret_cast<const char*>(name)) == 0) result.named = true;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return result;
}
