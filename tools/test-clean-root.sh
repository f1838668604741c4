#!/usr/bin/env bash
# Tempora on a fresh Debian 12, as a new user would meet it. A minimal bookworm
# root (debootstrap --variant=minbase) gets the committed tree; there
# tools/install-deps.sh installs what is needed, the tree is built, the package
# made and installed, and the suite runs under Xvfb with the package
# installed: it passes on a fresh machine and uses the build tree's files
# only. A second fresh root installs the package alone as a user would, runs
# it, finds its man page and removes it again. Run as root, from CI; needs
# debootstrap (tools/install-deps.sh) and Debian's archive.
#
#   tools/test-clean-root.sh                the above
#   tools/test-clean-root.sh --test-sh      tools/test.sh in a fresh root instead
#   tools/test-clean-root.sh --prepare DIR  only the roots, in DIR (new or
#                                           empty), with install-deps.sh done:
#                                           mostly downloads, so CI runs it
#                                           beside tools/test.sh
#   tools/test-clean-root.sh --from DIR     the rest, in the roots of DIR; DIR
#                                           is removed at the end
#
# Each step runs in namespaces of its own: its mounts vanish with it, its
# processes end with it, and the suite's steps have no network, so their X
# servers cannot meet this machine's (abstract sockets belong to a network
# namespace).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
mode=${1:-}
given=${2:-}
case $mode in
  --prepare | --from) [ -n "$given" ] || { echo "test-clean-root: $mode needs a directory" >&2; exit 2; } ;;
  "" | --test-sh) ;;
  *) echo "test-clean-root: unknown option $mode" >&2; exit 2 ;;
esac

if [ "$(id -u)" -ne 0 ]; then echo "test-clean-root: must run as root" >&2; exit 1; fi
for tool in debootstrap unshare chroot git; do
  command -v "$tool" >/dev/null || { echo "test-clean-root: $tool is missing (tools/install-deps.sh)" >&2; exit 1; }
done

if [ -n "$given" ]; then
  mkdir -p "$given"
  work=$(cd "$given" && pwd)
else
  work=$(mktemp -d "${TMPDIR:-/var/tmp}/tempora-clean-root.XXXXXX")
fi
cleanup() {
  local code=$?
  # Prepared roots stay for --from.
  if [ "$mode" = --prepare ] && [ "$code" = 0 ]; then return; fi
  # Nothing should be mounted out here; if something is, leave the files
  # rather than delete through a mount.
  local left
  left=$(awk -v w="$work" 'index($2, w) == 1 { print $2 }' /proc/self/mounts | sort -r)
  for m in $left; do umount -l "$m" || true; done
  if awk -v w="$work" 'index($2, w) == 1 { found = 1 } END { exit !found }' /proc/self/mounts; then
    echo "test-clean-root: still mounted under $work, not removed" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

step() { echo "== test-clean-root: $* ($(date -u +%H:%M:%S))"; }

# Runs a command in ROOT with /proc, /sys, /dev, /dev/pts and /dev/shm, a clean
# environment and no network unless --online.
in_root() {
  local root=$1 net=(--net)
  shift
  if [ "$1" = --online ]; then net=(); shift; fi
  unshare --mount --pid --ipc --fork --kill-child "${net[@]}" -- bash -c '
    set -e
    root=$1; shift
    mounted=()
    unmount() { for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done; }
    trap unmount EXIT
    mount -t proc proc "$root/proc"; mounted+=("$root/proc")
    mount -t sysfs sysfs "$root/sys"; mounted+=("$root/sys")
    mount --bind /dev "$root/dev"; mounted+=("$root/dev")
    mount --bind /dev/pts "$root/dev/pts"; mounted+=("$root/dev/pts")
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"; mounted+=("$root/dev/shm")
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      DEBIAN_FRONTEND=noninteractive ${CI:+CI=$CI} \
      ${TEMPORA_TIMEOUT_SCALE:+TEMPORA_TIMEOUT_SCALE=$TEMPORA_TIMEOUT_SCALE} "$@"
  ' in-root "$root" "$@"
}

# A fresh minimal root with the archive of a Debian 12 installation.
make_root() {
  local root=$1
  unshare --mount -- debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -20 "$work/debootstrap.log" >&2; return 1; }
  cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb ${DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security} bookworm-security main
EOF
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  # No services start inside a chroot.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 755 "$root/usr/sbin/policy-rc.d"
}

# The suite under an Xvfb of its own, as tools/test.sh runs it.
cat >"$work/suite.sh" <<'EOF'
#!/bin/bash
set -euo pipefail
cd /work/tempora
Xvfb :90 -screen 0 1280x1024x24 -noreset >/tmp/xvfb.log 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X90 ] && break; sleep 0.1; done
cd build
# As in tools/test.sh: most tests wait on servers, so more at once than cores.
jobs=$(( $(nproc) * 2 > 4 ? $(nproc) * 2 : 4 ))
DISPLAY=:90 ctest --output-on-failure -j"$jobs" --timeout 1200
EOF

build_root=$work/build-root
user_root=$work/user-root
if [ "$mode" = --from ]; then
  [ -f "$work/prepared" ] || { echo "test-clean-root: $work holds no prepared roots (--prepare)" >&2; exit 1; }
else
  step "debootstrap --variant=minbase bookworm"
  make_root "$build_root"
  cp -a "$build_root" "$user_root"
  mkdir -p "$build_root/work/tempora"
  git -C "$repo" archive --format=tar HEAD | tar -x -C "$build_root/work/tempora"
  install -m 755 "$work/suite.sh" "$build_root/usr/local/bin/tempora-suite"
fi

if [ "$mode" = --test-sh ]; then
  # The README's test command whole: it needs the network (the web build
  # fetches), so it shares this machine's, with an X server of its own found
  # through -displayfd, which passes over displays in use.
  step "tools/test.sh"
  in_root "$build_root" --online bash -c '
    exec 3>/tmp/display
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset >/tmp/xvfb.log 2>&1 &
    for _ in $(seq 100); do [ -s /tmp/display ] && break; sleep 0.1; done
    export DISPLAY=:$(cat /tmp/display)
    cd /work/tempora && tools/test.sh'
  step "done"
  exit 0
fi

if [ "$mode" != --from ]; then
  step "tools/install-deps.sh"
  in_root "$build_root" --online bash -c 'cd /work/tempora && tools/install-deps.sh'
fi
if [ "$mode" = --prepare ]; then
  touch "$work/prepared"
  step "prepared in $work"
  exit 0
fi
step "build"
in_root "$build_root" bash -c 'cd /work/tempora &&
  cmake -S . -B build -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
  cmake --build build -j"$(nproc)" >/dev/null'
step "the package"
in_root "$build_root" bash -c 'mkdir -p /work/deb && cd /work/tempora/build && cpack -G DEB -B /work/deb >/dev/null'
deb=$(cd "$build_root/work/deb" && ls tempora_*.deb)
step "the suite with $deb installed"
in_root "$build_root" --online apt-get install -y -q "/work/deb/$deb" >/dev/null
in_root "$build_root" tempora-suite

step "$deb installed alone in a fresh root"
cp "$build_root/work/deb/$deb" "$user_root/tmp/"
in_root "$user_root" --online bash -c "apt-get update -q >/dev/null && apt-get install -y -q ./tmp/$deb man-db >/dev/null"
in_root "$user_root" bash -c '
  set -euo pipefail
  fail() { echo "test-clean-root: $*" >&2; exit 1; }
  tempora --backend=headless --size=640x480 --frames=10 --png=/tmp/x.png || fail "tempora exited $?"
  # The PNG signature, then the header chunk: width 640 (0x280), height 480 (0x1e0).
  [ "$(head -c 24 /tmp/x.png | od -An -tx1 | tr -d " \n")" = 89504e470d0a1a0a0000000d4948445200000280000001e0 ] ||
    fail "/tmp/x.png is no 640x480 PNG"
  page=$(man -w 6 tempora) || fail "man -w 6 tempora found no page"
  echo "man page: $page"
  # The GNOME watcher runs with what the package depends on, and has its page.
  [ "$(tempora-gnome-idle --version)" = "$(tempora --version | sed "s/^tempora/tempora-gnome-idle/")" ] ||
    fail "tempora-gnome-idle --version did not answer"
  man -w 6 tempora-gnome-idle >/dev/null || fail "man -w 6 tempora-gnome-idle found no page"
  [ -f /etc/pam.d/tempora ] || fail "the package brought no /etc/pam.d/tempora"
  dpkg -L tempora >/tmp/files
  # Removed, only the configuration file stays (the PAM service, as Debian
  # keeps an edited one); purged, nothing.
  apt-get remove -y -q tempora >/dev/null
  left=0
  while read -r f; do
    [ "$f" = /etc/pam.d/tempora ] && continue
    if [ -e "$f" ] && [ ! -d "$f" ] || [ -L "$f" ]; then echo "left behind: $f" >&2; left=1; fi
  done </tmp/files
  [ "$left" = 0 ] || fail "apt remove tempora left files of the package"
  apt-get purge -y -q tempora >/dev/null
  [ ! -e /etc/pam.d/tempora ] || fail "apt purge tempora left /etc/pam.d/tempora"
  echo "installed, ran, found its man page, removed and purged: $(grep -c . /tmp/files) paths"'
step "done"
