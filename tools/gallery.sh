#!/usr/bin/env bash
# Draws every pattern after a simulated minute with the program's own headless
# runs: docs/gallery/NN-NAME.png and the README's table of them.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${TEMPORA_BINARY:-build/tempora}
size=${GALLERY_SIZE:-640x480}
out=docs/gallery
mkdir -p "$out"
names=(SILK SATIN THREADS SPIRALS SOHCAHTOA VARIATIONS STROKES PROGRESSION HALCYON FLUCTUATION
       LOCI TUBE RIBBONS DARVEL MARVEL SWIRL SAMARRA DECORUM SWEEP NOCTURN MEDUSA CURVES)
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
for i in "${!names[@]}"; do
  n=$((i + 1))
  file=$(printf '%s/%02d-%s.png' "$out" "$n" "${names[$i]}")
  XDG_RUNTIME_DIR=$runtime "$binary" --backend=headless --size="$size" --pattern="$n" \
    --start=2026-12-22T12:00:30.00 --duration=60 --png="$file"
  echo "$file"
done
