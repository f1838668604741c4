#!/usr/bin/env bash
# Runs the same headless runs with two builds and compares what each left,
# byte for byte: the PNG, the state dump, the settings file, the output and
# the exit code. For a change that must not change behaviour (a reshaping).
#
#   tools/compare-headless.sh BEFORE_BINARY [AFTER_BINARY]   (default build/tempora)
#
# The runs: every pattern at 640x480x24 and 1024x768x8; long runs; scripted
# input; two monitors; scale 2; configure mode setting a password, then the
# protected saver asking for it; bad command lines. Prints each run that
# differs, and exits 1 if any did.
set -euo pipefail
cd "$(dirname "$0")/.."

before=${1:?usage: tools/compare-headless.sh BEFORE_BINARY [AFTER_BINARY]}
after=${2:-build/tempora}
before=$(realpath "$before")
after=$(realpath "$after")
work=$(mktemp -d /tmp/compare-headless.XXXXXX)
[[ -n ${KEEP:-} ]] || trap 'rm -rf "$work"' EXIT

start=--start=2026-12-22T11:59:30.00
runs=()  # "name|script|ini|args..."
for n in $(seq 1 22); do
  runs+=("pattern-$n-640x480x24|||--pattern=$n --size=640x480 --depth=24 --frames=900 $start")
  runs+=("pattern-$n-1024x768x8|||--pattern=$n --size=1024x768 --depth=8 --frames=900 $start")
done
runs+=("long-silk|||--pattern=SILK --size=800x600 --frames=36000 $start")
runs+=("long-sweep-step7|||--pattern=SWEEP --size=800x600 --frames=20000 --frame-step=7 $start")
runs+=("long-random|||--size=1024x768 --duration=900 --start=2027-12-31T23:58:00.00")
runs+=("input-ends|5 move 100 100\n40 move 300 200\n||--pattern=LOCI --frames=300 $start")
runs+=("input-keys|3 key a\n4 text x\n9 click 10 10\n||--pattern=TUBE --frames=300 $start")
runs+=("input-resize|20 resize 800 600\n90 resize 320 200\n||--pattern=DARVEL --frames=200 $start")
runs+=("monitors|||--monitors=640x480+0+0,800x600+640+0 --frames=600 $start")
runs+=("monitors-input|50 move 700 100\n||--monitors=640x480+0+0,320x240+640+0 --frames=600 $start")
runs+=("scale-2|||--scale=2 --size=1280x960 --pattern=SATIN --frames=600 $start")
runs+=("configure-ok|2 key Return\n|[Tempora, the Screen Saver]\nPWProtected=2\n|--frames=60 $start /c")
runs+=("configure-password|1 keydown Left Alt\n1 key S\n1 keyup Left Alt\n3 text Kestrel\n4 key Return\n6 keydown Left Alt\n6 key P\n6 keyup Left Alt\n8 key Return\n||--frames=60 $start /c")
runs+=("protected-right|5 move 100 100\n7 text kestrel\n8 key Return\n|[Tempora, the Screen Saver]\nPWProtected=1\n[Screensaver]\nPassword=KESTREJ\n|--frames=120 $start /s")
runs+=("protected-wrong|5 move 100 100\n7 text wren\n8 key Return\n30 key Escape\n|[Tempora, the Screen Saver]\nPWProtected=1\n|--frames=200 $start /s")
for bad in --fps=20 --fps= --scale=0 --size=0x0 --size=x --depth=3 --pattern=0 --pattern=NOPE --monitor=-2 \
           --start=1979-01-01T00:00:00.00 --frames=-1 --duration=x --frame-step=0 --monitors=0x0+0+0 \
           --password-source=other --backend=none --nope --ini; do
  runs+=("bad${bad//[^a-z0-9]/-}|||$bad --frames=10")
done

one() {  # binary dir name script ini args
  local binary=$1 dir=$2 script=$3 ini=$4
  shift 4
  mkdir -p "$dir"
  cd "$dir"
  printf '%b' "$script" > input.txt
  if [[ -n $ini ]]; then printf '%b' "$ini" > settings.ini; fi
  local code=0
  # shellcheck disable=SC2068
  timeout 300 "$binary" --backend=headless --ini=settings.ini --input=input.txt --png=out.png \
    --dump-state=dump.json $@ > output.txt 2>&1 || code=$?
  echo "$code" > exit-code
  cd - > /dev/null
}

differ=0
i=0
for run in "${runs[@]}"; do
  IFS='|' read -r name script ini args <<< "$run"
  i=$((i + 1))
  one "$before" "$work/before/$name" "$script" "$ini" $args &
  one "$after" "$work/after/$name" "$script" "$ini" $args &
  if (( i % 4 == 0 )); then wait; fi
done
wait
for run in "${runs[@]}"; do
  name=${run%%|*}
  if ! diff -r "$work/before/$name" "$work/after/$name" > "$work/diff.txt"; then
    echo "differs: $name"
    head -20 "$work/diff.txt"
    differ=1
  fi
done
echo "compare-headless: ${#runs[@]} runs, $( ((differ)) && echo "some differ" || echo "all the same")"
exit $differ
