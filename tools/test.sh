#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test. A display is started
# for the window tests when there is none (Xvfb).
#
# The stages run in order and each one's time is reported at the end. A stage
# that fails does not stop the ones after it that do not need it: the fuzzers
# and the web build still run and report when a suite failed.
#
#   TEMPORA_TEST_JOBS=N        tests at once (default: twice the cores, at
#                              least 4; most tests wait on servers)
#   TEMPORA_TIMEOUT_SCALE=F    stretches every deadline of the tests' waits
#                              (default 2 on four cores or fewer, else 1)
set -uo pipefail
cd "$(dirname "$0")/.."

cores=$(nproc)
test_jobs=${TEMPORA_TEST_JOBS:-$((cores * 2 > 4 ? cores * 2 : 4))}
export TEMPORA_TIMEOUT_SCALE=${TEMPORA_TIMEOUT_SCALE:-$((cores <= 4 ? 2 : 1))}

names=() results=() times=()
failed=0
# stage NAME COMMAND...: runs it, notes its result and time.
stage() {
  local name=$1 start=$SECONDS result=passed
  shift
  echo "== test.sh: $name ($(date -u +%H:%M:%S))"
  "$@" || { result=FAILED; failed=1; }
  names+=("$name") results+=("$result") times+=($((SECONDS - start)))
  [ "$result" = passed ]
}
# skip NAME WHY: a stage that cannot run because one it needs failed.
skip() {
  names+=("$1") results+=("not run: $2") times+=(0)
  failed=1
}
report() {
  echo "== test.sh: stages"
  for i in "${!names[@]}"; do
    printf '  %-28s %-34s %4d min %02d s\n' "${names[$i]}" "${results[$i]}" \
      $((times[i] / 60)) $((times[i] % 60))
  done
  printf '  %-28s %-34s %4d min %02d s\n' total "" $((SECONDS / 60)) $((SECONDS % 60))
}
trap report EXIT

stage install-deps tools/install-deps.sh || exit 1

# The program, the tests and the benchmarks (built here only).
build() {
  cmake -S . -B build -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
    cmake --build build -j"$cores"
}
# The same under AddressSanitizer and UndefinedBehaviorSanitizer, for the
# suites where they find faults: the units, the program's own X11 and
# settings runs, and long headless runs. The real hosts and compositors
# (tests/hosts) run once, in the plain build.
build_asan() {
  cmake -S . -B build-asan -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTEMPORA_SANITIZE=ON -DTEMPORA_BENCH=OFF -DTEMPORA_HOST_TESTS=OFF &&
    cmake --build build-asan -j"$cores"
}

xvfb_pid=""
start_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local n
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1280x1024x24 -noreset >/dev/null 2>&1 &
      xvfb_pid=$!
      export DISPLAY=":$n"
      break
    fi
  done
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && return 0; sleep 0.1; done
  echo "test.sh: Xvfb did not start on $DISPLAY" >&2
  return 1
}
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  report
}
trap cleanup EXIT

suite() { (cd build && ctest --output-on-failure -j"$test_jobs" --timeout 1200); }
# The long headless runs start first (their cost in CMakeLists.txt); the
# sleep-bound tests fill the cores around them.
suite_asan() { (cd build-asan && ctest --output-on-failure -j"$test_jobs" --timeout 1800); }

built=true
stage build build || built=false
asan_built=true
stage build-asan build_asan || asan_built=false
have_display=true
stage display start_display || have_display=false

if $built && $have_display; then stage suite suite; else skip suite "build or display"; fi
if $asan_built && $have_display; then stage suite-asan suite_asan; else skip suite-asan "build or display"; fi
# Each parser fuzzed for a minute, all at once; a fault fails the run.
stage fuzz tools/fuzz.sh 60
# The web build (emcc, node, headless Chromium); it compares with build/tempora.
if $built; then
  stage web env JOBS="$cores" tools/build-web.sh --test
else
  skip web "build"
fi

exit $failed
