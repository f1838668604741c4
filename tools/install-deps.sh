#!/usr/bin/env bash
# Installs the Debian packages Tempora needs to build, run and test.
# Packages already present are skipped; sudo is used when not run as root.
#   tools/install-deps.sh --web   those of the web build as well (tools/build-web.sh)
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev libpng-dev
  fonts-liberation2
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-apps x11-utils xdotool imagemagick openbox
  metacity twm  # the protected saver under an EWMH window manager that hides on workspace switch, and an old one
  xfonts-base  # the core font of SDL's native message box
  libx11-dev libxext-dev libxrandr-dev  # the host backend: Xlib and MIT-SHM; the monitor list
  libxrender-dev  # the saver's window at scale 2 and above, magnified by the X server
  libxcomposite-dev libxfixes-dev libxi-dev  # the lock: its windows in the composite overlay window, every master device grabbed
  xinput libxtst-dev  # the lock tests make a second master keyboard and type through its XTEST device
  picom icewm herbstluftwm  # the lock tests: a compositing manager starting and ending, window managers raising windows of their own
  xscreensaver xscreensaver-data xsecurelock x11-xserver-utils  # the real hosts, xrandr
  dpkg-dev file  # cpack's shlibdeps; CPackDeb needs file
  lintian      # the package checked as Debian checks it
  debootstrap git  # tools/test-clean-root.sh: a fresh root, the committed tree
  clang libclang-rt-14-dev  # tools/fuzz.sh: libFuzzer and clang's sanitizers
  strace       # what the saver starts and opens at start-up
  libpam0g-dev  # the login password, checked by PAM (service tempora)
  libpam-wrapper  # the tests' PAM: pam_matrix's users and failing modules, without /etc/pam.d
  man-db       # man 6 tempora
  # The Wayland backend: the client library, keymaps, the protocols' XML for
  # wayland-scanner; its tests under headless sway with screenshots, keys, idle.
  libwayland-dev libxkbcommon-dev wayland-protocols librust-wayland-protocols-dev
  sway grim wtype swayidle
  phoc  # a second wlroots compositor with the layer shell, for the same tests
  libegl1 libegl-mesa0 libgl1 libgl1-mesa-dri  # SDL's Wayland window draws through EGL: Mesa's, llvmpipe without a GPU
  # tempora-gnome-idle (GIO) and its tests under headless mutter: XWayland for
  # the saver's window, a session bus of the tests' own, gdbus to ask it.
  libglib2.0-dev mutter xwayland dbus libglib2.0-bin
)
if [ "${1:-}" = "--web" ]; then
  # emcc, the googletest source it builds, the browser of the browser test,
  # dpkg-dev for apt-get source, and fonttools to cut the built-in faces.
  packages+=(emscripten googletest chromium dpkg-dev python3-fonttools)
  # brotli: the page's brotli-compressed copy, beside its gzip one, for a server to send.
  packages+=(brotli)
  # A node that came with npm needs no Debian npm.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is already installed"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
