#!/usr/bin/env bash
# CPU of Tempora plus its X server under Xvfb, side by side in the same run with
# the colour-cycling hack swirl (Debian's xscreensaver-data) on an X server of
# its own, when that is installed; with --wayland, each Tempora also on the
# layer shell of a headless sway of its own (pixman renderer, one output of the
# size), the process plus sway. Each program is measured while young (from
# the 2nd second, for --span seconds) and grown (from --grown-at on).
#
#   tools/measure-cpu.sh [--size=WxH]... [--pattern=NAME|all]... [--fps=N]...
#                        [--scale=N] [--binary=PATH] [--baseline=PATH]
#                        [--grown-at=SECONDS] [--span=SECONDS] [--batch=N]
#                        [--swirls=N] [--wayland] [--output-scale=N]
#                        [--output-off] [--display=N]
#                        [--state=visible|unmapped|covered|dpms]...
#
# Defaults (short): 1920x1080; SILK; the program's default rate; build/tempora;
# grown from the 20th second; 5 s spans. A run as the README's table was
# measured: --grown-at=100 --span=10. --pattern=all takes the 22 patterns;
# each --fps runs every pattern at that rate (--fps=default: no --fps given).
# --baseline runs another build beside it at its own default, named "base".
# Runs go --batch at a time (default all), each batch with --swirls runs of
# swirl beside it (default 3: one swirl's cost moves by half from run to run
# with its random knots), each program on its own Xvfb (or sway); --display=N
# numbers a batch's Xvfbs from :N on (default: free numbers Xvfb picks).
# Each --state runs every X11 Tempora in that state from its first second:
# visible (the default), unmapped (its window unmapped by xdotool), covered
# (a window as large as the screen mapped over it, xlogo's) or dpms (the
# monitors powered down, faked through TEMPORA_DPMS_FILE: Xvfb has no DPMS).
# --output-scale: sway's output at that scale (the program's own scale
# follows it). --output-off: a third phase "off" after the grown one, with
# each sway stopped: no frame callbacks come, as from an output powered off
# (headless sway cannot power one off).
# Prints one line per program and phase: percent of one core for the process,
# its server (X or sway), both, the total's ratio to the median of the
# swirls' totals in the same batch, and the process's wakes a second (its
# voluntary context switches) and resident memory at the phase's end (MB,
# shared pages included). sway refuses root: run as root, the
# Wayland runs go as a user made for the run and removed after.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=build/tempora
baseline=""
grown_at=20
span=5
batch=0
swirls=3
scale=""
wayland=0
output_scale=1
output_off=0
display_from=""
sizes=()
patterns=()
rates=()
states=()
all_patterns=(SILK SATIN THREADS SPIRALS SOHCAHTOA VARIATIONS STROKES PROGRESSION HALCYON FLUCTUATION
              LOCI TUBE RIBBONS DARVEL MARVEL SWIRL SAMARRA DECORUM SWEEP NOCTURN MEDUSA CURVES)
for arg in "$@"; do
  case $arg in
    --size=*) sizes+=("${arg#--size=}") ;;
    --pattern=all) patterns+=("${all_patterns[@]}") ;;
    --pattern=*) patterns+=("${arg#--pattern=}") ;;
    --fps=*) rates+=("${arg#--fps=}") ;;
    --scale=*) scale=${arg#--scale=} ;;
    --binary=*) binary=${arg#--binary=} ;;
    --baseline=*) baseline=${arg#--baseline=} ;;
    --grown-at=*) grown_at=${arg#--grown-at=} ;;
    --span=*) span=${arg#--span=} ;;
    --batch=*) batch=${arg#--batch=} ;;
    --swirls=*) swirls=${arg#--swirls=} ;;
    --wayland) wayland=1 ;;
    --output-scale=*) output_scale=${arg#--output-scale=} ;;
    --output-off) output_off=1 ;;
    --display=*) display_from=${arg#--display=} ;;
    --state=visible|--state=unmapped|--state=covered|--state=dpms) states+=("${arg#--state=}") ;;
    --state=*) echo "measure-cpu: --state takes visible, unmapped, covered or dpms, not ${arg#--state=}" >&2; exit 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "measure-cpu: unknown argument $arg (try --help)" >&2; exit 2 ;;
  esac
done
[[ $swirls =~ ^[0-9]+$ ]] || { echo "measure-cpu: --swirls takes a number, not $swirls" >&2; exit 2; }
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080)
[ ${#patterns[@]} -gt 0 ] || patterns=(SILK)
[ ${#rates[@]} -gt 0 ] || rates=(default)
[ ${#states[@]} -gt 0 ] || states=(visible)
for state in "${states[@]}"; do
  case $state in
    unmapped) command -v xdotool >/dev/null || { echo "measure-cpu: --state=unmapped needs xdotool" >&2; exit 1; } ;;
    covered) command -v xlogo >/dev/null || { echo "measure-cpu: --state=covered needs xlogo (x11-apps)" >&2; exit 1; } ;;
  esac
done
[ -x "$binary" ] || { echo "measure-cpu: no program at $binary (build it first)" >&2; exit 1; }
[ -z "$baseline" ] || [ -x "$baseline" ] || { echo "measure-cpu: no program at $baseline" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "measure-cpu: needs Xvfb" >&2; exit 1; }
swirl=/usr/libexec/xscreensaver/swirl
[ -x "$swirl" ] || { echo "measure-cpu: $swirl is not installed (xscreensaver-data); Tempora alone" >&2; swirl=""; }
[ "$swirls" -gt 0 ] || swirl=""
swirl_jobs=()
for ((i = 1; i <= swirls; ++i)); do swirl_jobs+=("swirl$i - - - visible"); done

if [ $wayland = 1 ]; then
  command -v sway >/dev/null || { echo "measure-cpu: --wayland needs sway" >&2; exit 1; }
  [ "$(id -u)" -ne 0 ] || command -v setpriv >/dev/null ||
    { echo "measure-cpu: --wayland as root needs setpriv (util-linux)" >&2; exit 1; }
fi

young_from=2 young_to=$((2 + span)) grown_from=$grown_at grown_to=$((grown_at + span))
# The off phase a second after sway stopped.
off_from=$((grown_to + 1)) off_to=$((grown_to + 1 + span))
[ "$grown_from" -ge "$young_to" ] || { echo "measure-cpu: --grown-at must come after the young span" >&2; exit 2; }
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
# The Wayland runs' user: ourselves, or as root one made for this run.
wl_user="" wl_home=""
cleanup() {
  stop_all
  rm -rf "$work"
  if [ -n "$wl_user" ]; then
    # The sways are no children of ours (each started in a command
    # substitution): the user is removed once the last of them has ended.
    local i
    for i in $(seq 100); do pgrep -u "$wl_user" >/dev/null || break; sleep 0.1; done
    userdel --remove "$wl_user" >/dev/null 2>&1 || true
    rm -rf "$wl_home"
  fi
}
trap cleanup EXIT

ticks=$(getconf CLK_TCK)
# User plus system ticks of a process so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
# Voluntary context switches of all of a process's threads so far: its wakes.
wakes() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'; }
# Resident memory in kB, shared pages (a picture in shared memory) included.
rss_kb() { awk '/^VmRSS/ { print $2; f = 1 } END { if (!f) print 0 }' "/proc/$1/status" 2>/dev/null || echo 0; }

# Puts the Tempora on $1 in the state $2 once its window shows (in the background).
hide() {
  local display=$1 state=$2
  case $state in
    unmapped)
      DISPLAY=$display timeout 30 xdotool search --sync --name '^Tempora, the Screen Saver$' windowunmap --sync >/dev/null 2>&1 ;;
    covered)
      DISPLAY=$display timeout 30 xdotool search --sync --name '^Tempora, the Screen Saver$' >/dev/null 2>&1
      DISPLAY=$display xlogo -geometry "$size+0+0" >/dev/null 2>&1 & ;;
  esac
}

# Starts an Xvfb of the size ($1) on display --display + $2, or on one of its
# choosing, its number read through a fifo named by $2; echoes "pid display".
start_x() {
  if [ -n "$display_from" ]; then
    local number=$((display_from + $2))
    Xvfb ":$number" -screen 0 "${1}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    local pid=$!
    local i
    for i in $(seq 100); do [ -S "/tmp/.X11-unix/X$number" ] && break; sleep 0.1; done
    echo "$pid :$number"
    return
  fi
  local fifo=$work/fd.$2
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  local pid=$!
  local number
  read -r number <"$fifo"
  rm -f "$fifo"
  echo "$pid :$number"
}

# Runs a command as the Wayland runs' user in a clean environment, started
# with & only: it takes the place of its subshell, so $! is the command's pid.
as_wl_user() {
  if [ -n "$wl_user" ]; then
    exec setpriv --reuid="$wl_user" --regid="$wl_user" --init-groups \
      env -i HOME="$wl_home" PATH=/usr/bin:/bin "$@"
  fi
  exec env -i HOME="$HOME" PATH=/usr/bin:/bin "$@"
}

# Starts a headless sway with one output of the size ($1), its runtime folder
# $2 (made here, the user's); echoes its pid once its socket is there.
start_sway() {
  local runtime=$2
  mkdir -m 700 "$runtime"
  [ -z "$wl_user" ] || chown "$wl_user:" "$runtime"
  printf 'output HEADLESS-1 resolution %s position 0 0 scale %s\nxwayland disable\n' "$1" "$output_scale" \
    >"$runtime/config"
  as_wl_user XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 sway -c "$runtime/config" >"$runtime/sway.log" 2>&1 &
  local pid=$!
  local i
  for i in $(seq 100); do [ -S "$runtime/wayland-1" ] && break; sleep 0.1; done
  [ -S "$runtime/wayland-1" ] || { echo "measure-cpu: sway did not start (see $runtime/sway.log)" >&2; }
  echo "$pid"
}

if [ $wayland = 1 ] && [ "$(id -u)" -eq 0 ]; then
  wl_user=measurecpu$$
  wl_home=/tmp/$wl_user-home
  useradd --create-home --home-dir "$wl_home" --shell /bin/sh "$wl_user" >/dev/null 2>&1 ||
    { echo "measure-cpu: cannot make the user $wl_user for sway" >&2; exit 1; }
fi
wl_runs=$work
[ -z "$wl_user" ] || wl_runs=$wl_home

# Every run as "label binary pattern rate"; a Wayland one's label begins "wl:".
jobs=()
for name in "${patterns[@]}"; do
  for rate in "${rates[@]}"; do
    for state in "${states[@]}"; do
      label=$name
      [ "$rate" = default ] || label=$name@$rate
      [ "$state" = visible ] || label=$label/$state
      jobs+=("$label $binary $name $rate $state")
    done
  done
  [ -z "$baseline" ] || jobs+=("base:$name $baseline $name default visible")
done
# Each Wayland run beside its X11 one, in the same batch.
if [ $wayland = 1 ]; then
  both=()
  for job in "${jobs[@]}"; do
    both+=("$job")
    # The states are X11's.
    [[ $job == *" visible" ]] && both+=("wl:$job")
  done
  jobs=("${both[@]}")
fi
[ "$batch" -gt 0 ] || batch=${#jobs[@]}

printf '%-10s %-22s %-6s %9s %9s %9s %7s %8s %7s\n' size program phase process server total ×swirl wakes/s RSS/MB
for size in "${sizes[@]}"; do
  for ((first = 0; first < ${#jobs[@]}; first += batch)); do
    # label|process|server for every program of this batch
    runs=()
    for job in "${jobs[@]:first:batch}" ${swirl:+"${swirl_jobs[@]}"}; do
      read -r label program name rate state <<<"$job"
      extra=()
      [ "$rate" = default ] || [ "$rate" = - ] || extra+=("--fps=$rate")
      [ -z "$scale" ] || extra+=("--scale=$scale")
      if [ "${label#wl:}" != "$label" ]; then
        # On sway the program's settings and runtime folder are sway's.
        runtime=$wl_runs/run.${#servers[@]}
        spid=$(start_sway "$size" "$runtime")
        servers+=("$spid")
        : >"$runtime/CONTROL.INI"
        [ -z "$wl_user" ] || chown "$wl_user:" "$runtime/CONTROL.INI"
        as_wl_user XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-1 "$(realpath "$program")" \
          --backend=wayland --ini="$runtime/CONTROL.INI" --pattern="$name" "${extra[@]}" \
          >"$runtime/tempora.log" 2>&1 &
        programs+=("$!")
        runs+=("$label|$!|$spid")
        continue
      fi
      read -r xpid display < <(start_x "$size" ${#servers[@]})
      servers+=("$xpid")
      if [[ $label == swirl* ]]; then
        DISPLAY=$display "$swirl" -root >/dev/null 2>&1 &
      else
        # Each its own settings and runtime directory: one instance per directory.
        dir=$work/${label//[:@\/]/_}
        mkdir -p "$dir"
        : >"$dir/CONTROL.INI"
        if [ "$state" = dpms ]; then echo off >"$dir/dpms"; else echo on >"$dir/dpms"; fi
        DISPLAY=$display XDG_RUNTIME_DIR=$dir TEMPORA_DPMS_FILE=$dir/dpms "$program" --ini="$dir/CONTROL.INI" \
          --pattern="$name" "${extra[@]}" >"$dir.log" 2>&1 &
      fi
      programs+=("$!")
      runs+=("$label|$!|$xpid")
      [[ $label == swirl* ]] || hide "$display" "$state" &
    done
    start=$(date +%s.%N)
    # Samples every program at a second since the start.
    sample() {
      local at=$1 out=$2
      sleep "$(awk -v s="$start" -v a="$at" -v n="$(date +%s.%N)" 'BEGIN { d = s + a - n; print (d > 0 ? d : 0) }')"
      : >"$out"
      for r in "${runs[@]}"; do
        IFS='|' read -r label p x <<<"$r"
        echo "$label $(cpu_ticks "$p") $(cpu_ticks "$x") $(wakes "$p") $(rss_kb "$p")" >>"$out"
      done
    }
    sample $young_from "$work/a"; sample $young_to "$work/b"
    sample $grown_from "$work/c"; sample $grown_to "$work/d"
    phases="young grown"
    if [ $output_off = 1 ]; then
      phases="young grown off"
      for r in "${runs[@]}"; do
        IFS='|' read -r label p x <<<"$r"
        [ "${label#wl:}" = "$label" ] || kill -STOP "$x"
      done
      sample $off_from "$work/e"; sample $off_to "$work/f"
      for r in "${runs[@]}"; do
        IFS='|' read -r label p x <<<"$r"
        [ "${label#wl:}" = "$label" ] || kill -CONT "$x"
      done
    fi
    for phase in $phases; do
      case $phase in young) f=a t=b ;; grown) f=c t=d ;; off) f=e t=f ;; esac
      # The median of the swirls' totals, for the ratio.
      join <(sort "$work/$f") <(sort "$work/$t") | awk -v s="$size" -v ph=$phase \
          -v hz="$ticks" -v span="$span" '
        { n[NR] = $1; p[NR] = 100 * ($6 - $2) / hz / span; x[NR] = 100 * ($7 - $3) / hz / span
          w[NR] = ($8 - $4) / span; m[NR] = $9 / 1024
          if ($1 ~ /^swirl/) v[++k] = p[NR] + x[NR] }
        END { for (i = 1; i <= k; ++i) for (j = i + 1; j <= k; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
          sw = k == 0 ? 0 : (k % 2 ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2)
          for (i = 1; i <= NR; ++i) {
          r = sw > 0 ? sprintf("%6.2f", (p[i] + x[i]) / sw) : "     -"
          printf "%-10s %-22s %-6s %8.1f%% %8.1f%% %8.1f%% %7s %8.1f %7.1f\n", s, n[i], ph, p[i], x[i], p[i] + x[i], r, w[i], m[i] } }'
    done
    stop_all
  done
done
