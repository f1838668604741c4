#!/usr/bin/env bash
# How soon the clock is seen: milliseconds from exec to the first screenshot
# showing the clock's gold, on an Xvfb of its own, over several runs.
#
#   tools/first-frame.sh [--size=WxH] [--runs=N] [--binary=PATH] [-- ARGS...]
#
# Defaults: 1920x1080, 10 runs, build/tempora. Prints each run, then the median.
set -euo pipefail
cd "$(dirname "$0")/.."

size=1920x1080 runs=10 binary=build/tempora
while [ $# -gt 0 ]; do
  case $1 in
    --size=*) size=${1#--size=} ;;
    --runs=*) runs=${1#--runs=} ;;
    --binary=*) binary=${1#--binary=} ;;
    --) shift; break ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "first-frame: unknown argument $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done
[ -x "$binary" ] || { echo "first-frame: no program at $binary (build it first)" >&2; exit 1; }
work=$(mktemp -d)
xpid=""
cleanup() {
  [ -z "$xpid" ] || kill "$xpid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cc -O2 -o "$work/first-frame" tools/first-frame.c -lX11
mkfifo "$work/fd"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/fd" >/dev/null 2>&1 &
xpid=$!
read -r number <"$work/fd"
export DISPLAY=:$number XDG_RUNTIME_DIR=$work
: >"$work/CONTROL.INI"
times=()
for i in $(seq "$runs"); do
  t=$("$work/first-frame" 5000 "$binary" --ini="$work/CONTROL.INI" "$@" || true)
  echo "run $i: $t ms"
  times+=("$t")
  sleep 0.3
done
printf '%s\n' "${times[@]}" | grep -v none | sort -n | awk '{ v[NR] = $1 } END {
  if (NR == 0) { print "median: none seen"; exit 1 }
  m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
  printf "median of %d: %.1f ms\n", NR, m }'
