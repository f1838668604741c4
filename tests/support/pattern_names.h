#pragma once
// The 22 patterns by number, written out here rather than read from the
// program's catalogue, so that a catalogue that loses, renames or reorders a
// pattern fails every test that goes through this list.
#include <array>
#include <string>

struct PatternName {
  int number;
  const char* name;
};

inline constexpr std::array<PatternName, 22> PatternNames = {{
    {1, "SILK"},         {2, "SATIN"},        {3, "THREADS"},      {4, "SPIRALS"},      {5, "SOHCAHTOA"},
    {6, "VARIATIONS"},   {7, "STROKES"},      {8, "PROGRESSION"},  {9, "HALCYON"},      {10, "FLUCTUATION"},
    {11, "LOCI"},        {12, "TUBE"},        {13, "RIBBONS"},     {14, "DARVEL"},      {15, "MARVEL"},
    {16, "SWIRL"},       {17, "SAMARRA"},     {18, "DECORUM"},     {19, "SWEEP"},       {20, "NOCTURN"},
    {21, "MEDUSA"},      {22, "CURVES"},
}};

// The name of pattern `number` (1..22).
inline std::string PatternNameOf(int number) { return PatternNames.at(size_t(number - 1)).name; }
