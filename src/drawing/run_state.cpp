/*
 * Resets the shared palette and pen state by assigning fresh default values over it.
 */
#include "drawing/run_state.h"

#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"

void ResetDrawingState() {
  Palette = {.PaletteRecord = Palette.PaletteRecord};
  if (Palette.PaletteRecord) *Palette.PaletteRecord = PaletteRecordLayout{};
  Pens = {};
}
