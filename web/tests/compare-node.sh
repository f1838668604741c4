#!/usr/bin/env bash
# Headless runs of every pattern under node (build-web/tempora.js) against the
# native program: the PNGs and state dumps must be the same bytes, with the same modes.
#   web/tests/compare-node.sh NATIVE_TEMPORA WEB_TEMPORA_JS
set -euo pipefail
native=$1
web=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work  # the instance lock of the runs

# Each pattern twice: true colour over a minute change (a new clock at second
# 0 after three minutes is not reached; the minute hand and panel move), and
# the 256-colour look a little further on.
runs=()
for n in $(seq 1 22); do
  runs+=("--pattern=$n --start=2026-12-22T12:00:41.00 --frames=600 --frame-step=5")
  runs+=("--pattern=$n --depth=8 --size=800x600 --start=2026-12-23T23:59:50.50 --frames=400 --frame-step=7")
done
# A run long enough for the clock to be replaced by random choice.
runs+=("--start=2026-12-22T09:15:07.31 --frames=1000 --frame-step=40")

failed=0
i=0
for options in "${runs[@]}"; do
  i=$((i + 1))
  # shellcheck disable=SC2086
  native_code=0
  "$native" --backend=headless $options --png="$work/native.png" --dump-state="$work/native.json" ||
    native_code=$?
  web_code=0
  # shellcheck disable=SC2086
  node "$web" --backend=headless $options --png="$work/web.png" --dump-state="$work/web.json" ||
    web_code=$?
  # The files' modes too: a run as root reads any file, whatever its mode.
  if ! cmp -s "$work/native.png" "$work/web.png" || ! cmp -s "$work/native.json" "$work/web.json" ||
     [ "$native_code" != "$web_code" ] ||
     [ "$(stat -c %a "$work/native.png" "$work/native.json")" != "$(stat -c %a "$work/web.png" "$work/web.json")" ]; then
    echo "DIFF: $options"
    diff "$work/native.json" "$work/web.json" | head -20 || true
    failed=1
  fi
done
echo "$i runs compared"
exit $failed
