#include "clock/factory.h"

#include <cstring>
#include <strings.h>

#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "patterns/curves.h"
#include "patterns/decorum.h"
#include "patterns/fluctuation.h"
#include "patterns/halcyon.h"
#include "patterns/marvel.h"
#include "patterns/nocturn.h"
#include "patterns/progression.h"
#include "patterns/ribbons.h"
#include "patterns/samarra.h"
#include "patterns/silk.h"
#include "patterns/sohcahtoa.h"
#include "patterns/spirals.h"
#include "patterns/strokes.h"
#include "patterns/threads.h"
#include "patterns/variations.h"
#include "platform/kernel/random.h"

uint8_t LastPatternNumber = 0;

namespace {
constexpr const char* PatternNames[] = {
    "",        "SILK",      "SATIN",   "THREADS", "SPIRALS", "SOHCAHTOA", "VARIATIONS", "STROKES",
    "PROGRESSION", "HALCYON", "FLUCTUATION", "LOCI", "TUBE",  "RIBBONS",   "DARVEL",     "MARVEL",
    "SWIRL",   "SAMARRA",   "DECORUM", "SWEEP",   "NOCTURN", "MEDUSA",    "CURVES"};
constexpr int PatternCount = 22;

std::unique_ptr<Clock> Build(uint8_t n, int16_t l, int16_t t, int16_t r, int16_t b) {
  switch (n) {
    case 1: return std::make_unique<SilkClock>(l, t, r, b, 0);
    case 2: return std::make_unique<SilkClock>(l, t, r, b, ColourDepth != 8 ? 1 : 0);
    case 3: return std::make_unique<ThreadsClock>(l, t, r, b, false);
    case 4: return std::make_unique<SpiralsClock>(l, t, r, b, false);
    case 5: return std::make_unique<SohcahtoaClock>(l, t, r, b);
    case 6: return std::make_unique<VariationsClock>(l, t, r, b);
    case 7: return std::make_unique<StrokesClock>(l, t, r, b);
    case 8: return std::make_unique<ProgressionClock>(l, t, r, b);
    case 9: return std::make_unique<HalcyonClock>(l, t, r, b);
    case 10: return std::make_unique<FluctuationClock>(l, t, r, b);
    case 11: return std::make_unique<RibbonsClock>(l, t, r, b, 0);
    case 12: return std::make_unique<RibbonsClock>(l, t, r, b, 1);
    case 13: return std::make_unique<RibbonsClock>(l, t, r, b, 2);
    case 14: return std::make_unique<MarvelClock>(l, t, r, b, false);
    case 15: return std::make_unique<MarvelClock>(l, t, r, b, true);
    case 16: return std::make_unique<SpiralsClock>(l, t, r, b, true);
    case 17: return std::make_unique<SamarraClock>(l, t, r, b);
    case 18: return std::make_unique<DecorumClock>(l, t, r, b);
    case 19: return std::make_unique<ThreadsClock>(l, t, r, b, true);
    case 20: return std::make_unique<NocturnClock>(l, t, r, b, true);
    case 21: return std::make_unique<NocturnClock>(l, t, r, b, false);
    case 22: return std::make_unique<CurvesClock>(l, t, r, b);
    default: return std::make_unique<FluctuationClock>(l, t, r, b);
  }
}
}  // namespace

void InitClockModule() {
  CurrentClock.reset();
  ResetPenCache();
  PatternNameColour = RGB(176, 176, 208);
  LastPatternNumber = 0;
}

std::unique_ptr<Clock> NewRandomClock(uint8_t choice, int16_t left, int16_t top, int16_t right,
                                      int16_t bottom) {
  uint8_t n = choice;
  if (choice == 0) {
    do {
      n = uint8_t(Random(PatternCount) + 1);
    } while (n == LastPatternNumber);
  }
  LastPatternNumber = n;
  return Build(n, left, top, right, bottom);
}

uint8_t PatternNumberForName(const char* name) {
  for (int n = 1; n <= PatternCount; ++n)
    if (strcasecmp(name, PatternNames[n]) == 0) return uint8_t(n);
  return 0;
}
