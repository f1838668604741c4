#!/usr/bin/env bash
# Plants small faults in the pattern files, one at a time, and checks that the
# tests notice each: a one-pixel fault (a line's end or start one pixel off,
# mostly the erase of the second hand) and a one-palette-index fault (a colour
# index one too high) in every pattern type of src/patterns/.
#
# Works on a scratch copy of the sources (never on the working tree) with its
# own build directory, and prints a table: for each fault, how many of the 44
# golden pattern runs and how many other pattern tests fail. Exits non-zero
# when a fault goes unnoticed, or when a fault's text is no longer in its file
# (then the table below needs updating to the code).
#   tools/mutate-patterns.sh [SCRATCH_DIR]     (default: a new temporary directory)
set -euo pipefail
cd "$(dirname "$0")/.."
source_root=$PWD
scratch=${1:-$(mktemp -d)}
mkdir -p "$scratch"

# file|kind|text in the file|the same text with the fault (first occurrence)
hand_erase='LineTo(dc, CentreX + TipX, CentreY + TipY);'
hand_erase_off='LineTo(dc, CentreX + TipX + 1, CentreY + TipY);'
faults=(
  "curves|pixel|$hand_erase|$hand_erase_off"
  "curves|index|colour = Palette.CycleColour;|colour = Palette.CycleColour + 1;"
  "decorum|pixel|MoveTo(dc, px, py);|MoveTo(dc, px + 1, py);"
  "decorum|index|SelectPen(dc, 5);|SelectPen(dc, 6);"
  "fluctuation|pixel|$hand_erase|$hand_erase_off"
  "fluctuation|index|PALETTEINDEX(WORD(c))|PALETTEINDEX(WORD(c + 1))"
  "halcyon|pixel|$hand_erase|$hand_erase_off"
  "halcyon|index|SelectPen(dc, Palette.CycleColour);|SelectPen(dc, Palette.CycleColour + 1);"
  "marvel|pixel|$hand_erase|$hand_erase_off"
  "marvel|index|SelectPen(dc, (i % (Palette.CycleSpan + 1)) + 5);|SelectPen(dc, (i % (Palette.CycleSpan + 1)) + 6);"
  "nocturn|pixel|$hand_erase|$hand_erase_off"
  "nocturn|index|PALETTEINDEX(WORD(i + 4))|PALETTEINDEX(WORD(i + 5))"
  "progression|pixel|$hand_erase|$hand_erase_off"
  "progression|index|PALETTEINDEX(WORD(colour))|PALETTEINDEX(WORD(colour + 1))"
  "ribbons|pixel|$hand_erase|$hand_erase_off"
  "ribbons|index|SelectPen(dc, Palette.CycleColour);|SelectPen(dc, Palette.CycleColour + 1);"
  "samarra|pixel|$hand_erase|$hand_erase_off"
  "samarra|index|SelectPen(dc, i + 4);|SelectPen(dc, i + 5);"
  "silk|pixel|$hand_erase|$hand_erase_off"
  "silk|index|SelectPen(dc, Palette.CycleColour);|SelectPen(dc, Palette.CycleColour + 1);"
  "sohcahtoa|pixel|$hand_erase|$hand_erase_off"
  "sohcahtoa|index|colour = Palette.CycleColour;|colour = Palette.CycleColour + 1;"
  "spirals|pixel|$hand_erase|$hand_erase_off"
  "spirals|index|PALETTEINDEX(WORD(colour))|PALETTEINDEX(WORD(colour + 1))"
  "strokes|pixel|$hand_erase|$hand_erase_off"
  "strokes|index|SelectPen(dc, colour);|SelectPen(dc, colour + 1);"
  "threads|pixel|$hand_erase|$hand_erase_off"
  "threads|index|SelectPen(dc, Palette.CycleColour);|SelectPen(dc, Palette.CycleColour + 1);"
  "variations|pixel|$hand_erase|$hand_erase_off"
  "variations|index|SelectPen(dc, Palette.CycleColour);|SelectPen(dc, Palette.CycleColour + 1);"
)

echo "scratch copy: $scratch"
tar -C "$source_root" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$scratch" -xf -
cmake -S "$scratch" -B "$scratch/build" -G "Unix Makefiles" -DTEMPORA_BENCH=OFF >"$scratch/cmake.log"
build() { cmake --build "$scratch/build" -j8 --target tempora test_patterns >"$scratch/build.log" 2>&1; }
build

# Failing tests of test_patterns, four shards at once; prints their names.
failures() {
  local pids=() shard
  for shard in 0 1 2 3; do
    (cd "$scratch" && TEMPORA_BINARY="$scratch/build/tempora" GTEST_TOTAL_SHARDS=4 GTEST_SHARD_INDEX=$shard \
       build/test_patterns --gtest_brief=1 >"$scratch/shard$shard.log" 2>&1 || true) &
    pids+=($!)
  done
  wait "${pids[@]}"
  cat "$scratch"/shard?.log | sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_/.]*\).*/\1/p' | sort -u
}

if [ -n "$(failures)" ]; then
  echo "the tests fail without any fault planted:"; failures; exit 1
fi

unnoticed=0
printf '%-12s %-6s %-8s %-6s %s\n' pattern fault golden other "first other failing test"
for entry in "${faults[@]}"; do
  IFS='|' read -r name kind old new <<<"$entry"
  file="$scratch/src/patterns/$name.cpp"
  pristine=$(<"$file")
  if [[ $pristine != *"$old"* ]]; then
    printf '%-12s %-6s not planted: "%s" is not in %s\n' "$name" "$kind" "$old" "src/patterns/$name.cpp"
    unnoticed=1
    continue
  fi
  printf '%s\n' "${pristine/"$old"/"$new"}" >"$file"
  if build; then
    failed=$(failures)
    golden=$(grep -c 'GoldenPatterns' <<<"$failed" || true)
    other=$(grep -v 'GoldenPatterns' <<<"$failed" | grep -c . || true)
    first=$(grep -v 'GoldenPatterns' <<<"$failed" | head -1 || true)
    printf '%-12s %-6s %-8s %-6s %s\n' "$name" "$kind" "$golden" "$other" "${first:--}"
    if [ -z "$failed" ]; then unnoticed=1; fi
  else
    printf '%-12s %-6s does not build (see %s)\n' "$name" "$kind" "$scratch/build.log"
    unnoticed=1
  fi
  printf '%s\n' "$pristine" >"$file"
done
build
exit $unnoticed
