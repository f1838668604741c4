#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test. A display is started
# for the window tests when there is none (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
# The same again under AddressSanitizer and UndefinedBehaviorSanitizer, with
# long headless runs of the program.
cmake -S . -B build-asan -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTEMPORA_SANITIZE=ON -DTEMPORA_BENCH=OFF
cmake --build build-asan -j"$(nproc)"

xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1280x1024x24 -noreset >/dev/null 2>&1 &
      xvfb_pid=$!
      export DISPLAY=":$n"
      break
    fi
  done
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
fi
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT

(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 1200)
(cd build-asan && ctest --output-on-failure -j"$(nproc)" --timeout 1800)
# Each parser fuzzed for a minute, all at once; a fault fails the run.
tools/fuzz.sh 60

# The web build (emcc, node, headless Chromium): a few minutes.
JOBS="$(nproc)" tools/build-web.sh --test
