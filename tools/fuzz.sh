#!/usr/bin/env bash
# Usage: tools/fuzz.sh [SECONDS]
# Builds the fuzz targets of fuzz/ with clang's libFuzzer and the sanitizers
# (build-fuzz/), then runs every target at once for SECONDS each (default 60),
# starting from its seeds in fuzz/corpus/NAME/. A crash, a sanitizer report or
# a broken property fails the run; the input that did it is kept in
# build-fuzz/crashes/NAME/ and the target's log in build-fuzz/fuzz_NAME.log.
# Inputs found along the way go to build-fuzz/corpus/NAME/, never to the seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake -S . -B build-fuzz -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTEMPORA_FUZZ=ON -DTEMPORA_BENCH=OFF
cmake --build build-fuzz -j"${JOBS:-$(nproc)}"

# The settings target writes a file for every input: on a memory file system
# the writes' fsync costs nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

names=() pids=()
for seeds in fuzz/corpus/*/; do
  name=$(basename "$seeds")
  mkdir -p "build-fuzz/corpus/$name" "build-fuzz/crashes/$name"
  "build-fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$name/" \
    "build-fuzz/corpus/$name" "$seeds" >"build-fuzz/fuzz_$name.log" 2>&1 &
  names+=("$name") pids+=($!)
done

failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/fuzz_$name.log")
    echo "fuzz $name: ${runs:-?} inputs, no fault"
  else
    echo "fuzz $name: FAULT; the input is in build-fuzz/crashes/$name/"
    tail -n 40 "build-fuzz/fuzz_$name.log"
    failed=1
  fi
done
exit $failed
