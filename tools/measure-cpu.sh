#!/usr/bin/env bash
# CPU of Tempora plus its X server under Xvfb, side by side in the same run with
# the colour-cycling hack swirl (Debian's xscreensaver-data) on an X server of
# its own, when that is installed; with --wayland, also Tempora on the layer
# shell of a headless sway of its own (sway refuses root: run it as a user).
# Each program is measured while young (from the 2nd to the 12th second) and
# grown (from the 100th to the 110th).
#
#   tools/measure-cpu.sh [--size=WxH]... [--pattern=NAME]... [--binary=PATH]
#                        [--grown-at=SECONDS] [--wayland]
#
# Defaults: 1920x1080 and 3840x2160; SILK and THREADS; build/tempora. All
# patterns of one size run at once, each on its own server. Prints one line per
# program and phase: percent of one core for the process, its server, both.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=build/tempora
grown_at=100
wayland=0
sizes=()
patterns=()
for arg in "$@"; do
  case $arg in
    --size=*) sizes+=("${arg#--size=}") ;;
    --pattern=*) patterns+=("${arg#--pattern=}") ;;
    --binary=*) binary=${arg#--binary=} ;;
    --grown-at=*) grown_at=${arg#--grown-at=} ;;
    --wayland) wayland=1 ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "measure-cpu: unknown argument $arg (try --help)" >&2; exit 2 ;;
  esac
done
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)
[ ${#patterns[@]} -gt 0 ] || patterns=(SILK THREADS)
[ -x "$binary" ] || { echo "measure-cpu: no program at $binary (build it first)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "measure-cpu: needs Xvfb" >&2; exit 1; }
swirl=/usr/libexec/xscreensaver/swirl
[ -x "$swirl" ] || { echo "measure-cpu: $swirl is not installed (xscreensaver-data); Tempora alone" >&2; swirl=""; }

if [ $wayland = 1 ]; then
  command -v sway >/dev/null || { echo "measure-cpu: --wayland needs sway" >&2; exit 1; }
  [ "$(id -u)" -ne 0 ] || { echo "measure-cpu: sway refuses root: run --wayland as a user" >&2; exit 1; }
fi

young_from=2 young_to=12 grown_from=$grown_at grown_to=$(($grown_at + 10))
work=$(mktemp -d)
programs=() servers=()
# Programs first, while their X servers still run; what will not end is killed.
stop_all() {
  local p i
  for p in "${programs[@]}"; do kill "$p" 2>/dev/null || true; done
  for i in $(seq 50); do
    local alive=0
    for p in "${programs[@]}"; do kill -0 "$p" 2>/dev/null && alive=1; done
    [ $alive = 1 ] || break
    sleep 0.1
  done
  for p in "${programs[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  for p in "${servers[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  programs=() servers=()
}
cleanup() {
  stop_all
  rm -rf "$work"
}
trap cleanup EXIT

ticks=$(getconf CLK_TCK)
# User plus system ticks of a process so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }

# Starts an Xvfb of the size on a display of its choosing; echoes "pid display".
start_x() {
  local fifo=$work/fd.$RANDOM$RANDOM
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  local pid=$!
  local number
  read -r number <"$fifo"
  echo "$pid :$number"
}

# Starts a headless sway with one output of the size, its runtime folder in
# the work folder; echoes "pid runtime-folder".
start_sway() {
  local runtime=$work/sway.$RANDOM$RANDOM
  mkdir -m 700 "$runtime"
  echo "output HEADLESS-1 resolution $1 position 0 0" >"$runtime/config"
  XDG_RUNTIME_DIR=$runtime WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$runtime/config" >"$runtime/log" 2>&1 &
  local pid=$!
  for _ in $(seq 100); do [ -S "$runtime/wayland-1" ] && break; sleep 0.1; done
  echo "$pid $runtime"
}

for size in "${sizes[@]}"; do
  # name:process:server for every program of this size
  runs=()
  if [ $wayland = 1 ]; then
    for name in "${patterns[@]}"; do
      read -r spid runtime < <(start_sway "$size")
      servers+=("$spid")
      : >"$runtime/CONTROL.INI"
      XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-1 "$binary" --backend=wayland \
        --ini="$runtime/CONTROL.INI" --pattern="$name" >"$runtime/tempora.log" 2>&1 &
      programs+=("$!")
      runs+=("$name/wl:$!:$spid")
    done
  fi
  for name in "${patterns[@]}" ${swirl:+swirl}; do
    read -r xpid display < <(start_x "$size")
    servers+=("$xpid")
    if [ "$name" = swirl ]; then
      DISPLAY=$display "$swirl" -root >/dev/null 2>&1 &
    else
      # Each its own settings and runtime directory: one instance per directory.
      mkdir -p "$work/$name"
      : >"$work/$name/CONTROL.INI"
      DISPLAY=$display XDG_RUNTIME_DIR=$work/$name "$binary" --ini="$work/$name/CONTROL.INI" \
        --pattern="$name" \
        >"$work/$name.log" 2>&1 &
    fi
    programs+=("$!")
    runs+=("$name:$!:$xpid")
  done
  start=$(date +%s.%N)
  # Samples every program at a second since the start.
  sample() {
    local at=$1 out=$2
    sleep "$(awk -v s="$start" -v a="$at" -v n="$(date +%s.%N)" 'BEGIN { d = s + a - n; print (d > 0 ? d : 0) }')"
    : >"$out"
    for r in "${runs[@]}"; do
      IFS=: read -r name p x <<<"$r"
      echo "$name $(cpu_ticks "$p") $(cpu_ticks "$x")" >>"$out"
    done
  }
  sample $young_from "$work/a"; sample $young_to "$work/b"
  sample $grown_from "$work/c"; sample $grown_to "$work/d"
  printf '%-10s %-8s %-6s %9s %9s %9s\n' size program phase process server total
  for phase in young grown; do
    if [ $phase = young ]; then f=a t=b span=$((young_to - young_from)); else f=c t=d span=$((grown_to - grown_from)); fi
    join <(sort "$work/$f") <(sort "$work/$t") | while read -r name p0 x0 p1 x1; do
      awk -v s="$size" -v n="$name" -v ph=$phase -v dp=$((p1 - p0)) -v dx=$((x1 - x0)) \
          -v hz="$ticks" -v span=$span 'BEGIN {
        p = 100 * dp / hz / span; x = 100 * dx / hz / span
        printf "%-10s %-8s %-6s %8.1f%% %8.1f%% %8.1f%%\n", s, n, ph, p, x, p + x }'
    done
  done
  stop_all
done
