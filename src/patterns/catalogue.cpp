/*
 * Ties each pattern's number and name to a function that constructs its clock. One constant table
 * holds both, and its order is the numbering: the builder and both lookups index it by number
 * minus one, so moving a row renumbers patterns. Callers get a count and a build function through
 * PatternCatalogue and need not know the concrete clock classes.
 */
#include "patterns/catalogue.h"

#include <iterator>
#include <memory>
#include <strings.h>

#include "drawing/palette.h"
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

namespace {

using Builder = std::unique_ptr<Clock> (*)(int16_t left, int16_t top, int16_t right,
                                           int16_t bottom);

struct Pattern {
  const char* name;
  Builder build;
};

// A pattern type with its variant arguments, if it has any.
template <class PatternClock, auto... variant>
std::unique_ptr<Clock> Make(int16_t l, int16_t t, int16_t r, int16_t b) {
  // The variants are template arguments, so each instantiation is a plain function that fits
  // Builder: Make<RibbonsClock, 1> passes l, t, r, b, 1.
  return std::make_unique<PatternClock>(l, t, r, b, variant...);
}

// SATIN is one colour of SILK, or SILK itself on an 8-bit display.
std::unique_ptr<Clock> MakeSatin(int16_t l, int16_t t, int16_t r, int16_t b) {
  // The depth is read at each build, not when the table is formed, so it must be set by then: 24
  // passes 1, 8 passes 0.
  return std::make_unique<SilkClock>(l, t, r, b, Palette.ColourDepth != 8 ? 1 : 0);
}

// By number: pattern n is entry n - 1.
constexpr Pattern Patterns[] = {
    {"SILK", Make<SilkClock, 0>},
    {"SATIN", MakeSatin},
    {"THREADS", Make<ThreadsClock, false>},
    {"SPIRALS", Make<SpiralsClock, false>},
    {"SOHCAHTOA", Make<SohcahtoaClock>},
    {"VARIATIONS", Make<VariationsClock>},
    {"STROKES", Make<StrokesClock>},
    {"PROGRESSION", Make<ProgressionClock>},
    {"HALCYON", Make<HalcyonClock>},
    {"FLUCTUATION", Make<FluctuationClock>},
    {"LOCI", Make<RibbonsClock, 0>},
    {"TUBE", Make<RibbonsClock, 1>},
    {"RIBBONS", Make<RibbonsClock, 2>},
    {"DARVEL", Make<MarvelClock, false>},
    {"MARVEL", Make<MarvelClock, true>},
    {"SWIRL", Make<SpiralsClock, true>},
    {"SAMARRA", Make<SamarraClock>},
    {"DECORUM", Make<DecorumClock>},
    {"SWEEP", Make<ThreadsClock, true>},
    {"NOCTURN", Make<NocturnClock, true>},
    {"MEDUSA", Make<NocturnClock, false>},
    {"CURVES", Make<CurvesClock>},
};
// Taken from the table, so a new row widens every range check below.
constexpr int PatternCount = int(std::size(Patterns));

// A number with no pattern (a forced choice out of range) builds FLUCTUATION.
std::unique_ptr<Clock> Build(uint8_t n, int16_t l, int16_t t, int16_t r, int16_t b) {
  // The check comes first because 0 would index entry -1.
  if (n >= 1 && n <= PatternCount) return Patterns[n - 1].build(l, t, r, b);
  return std::make_unique<FluctuationClock>(l, t, r, b);
}

constexpr ClockCatalogue Catalogue{PatternCount, Build};

}  // namespace

const ClockCatalogue& PatternCatalogue() { return Catalogue; }

uint8_t PatternNumberForName(const char* name) {
  // Case is ignored, so "curves" gives 22; name must not be null, since strcasecmp reads it.
  for (int n = 1; n <= PatternCount; ++n)
    if (strcasecmp(name, Patterns[n - 1].name) == 0) return uint8_t(n);
  return 0;
}

const char* PatternNameForNumber(uint8_t number) {
  // The name is a string literal: it lasts the whole run and is not the caller's to free.
  return number >= 1 && number <= PatternCount ? Patterns[number - 1].name : nullptr;
}
