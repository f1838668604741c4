#!/usr/bin/env bash
# Rewrites the reference pictures of the picture tests from what the code draws
# now: the pattern runs in tests/golden/ and every other reference compared
# through tests/support/reference_picture.h. Only for a change of drawing made
# on purpose: look at every picture `git status` shows as changed before
# committing it, since a wrong reference passes forever.
#   tools/update-golden.sh [BUILD_DIR] [CTEST_REGEX]   (default build, every test)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" -j8
(cd "$build" && TEMPORA_UPDATE_GOLDEN=1 ctest -j8 --output-on-failure ${2:+-R "$2"})
git status --short -- '*.png'
