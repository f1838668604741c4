#!/usr/bin/env bash
# Builds Tempora for the browser: build-web/tempora.html, one self-contained
# page, plus build-web/tempora.js (the same core for node) and the test suites
# that run under node. Run from the project root; needs Debian's archive and
# the npm registry, nothing else.
#
#   tools/build-web.sh          install what is missing, build
#   tools/build-web.sh --test   then run the node suites and the browser test
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
deps=$out/deps
prefix=$deps/prefix
jobs=${JOBS:-8}
# Debian's emscripten finds its node modules (acorn, ...) here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
tools/install-deps.sh --web

# The libraries are built from the source of the versions installed natively,
# so that the page draws text and writes pictures exactly as the desktop does.
source_list=/etc/apt/sources.list.d/tempora-web-src.sources
fetch_source() {  # package (binary) -> unpacked source directory in $deps/src
  local binary=$1 version source dir
  version=$(dpkg-query -W -f='${Version}' "$binary")
  source=$(dpkg-query -W -f='${source:Package}' "$binary")
  mkdir -p "$deps/src"
  dir=$(find "$deps/src" -maxdepth 1 -type d -name "$source-*" | head -1)
  if [ -n "$dir" ] && [ -f "$deps/src/$source.version" ] &&
     [ "$(cat "$deps/src/$source.version")" = "$version" ]; then
    echo "$dir"; return
  fi
  if ! apt-get source --print-uris "$source=$version" >/dev/null 2>&1; then
    if [ ! -f "$source_list" ]; then
      echo "build-web: adding Debian source entries ($source_list)" >&2
      # The same archives as the binary entries, for source packages.
      sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources 2>/dev/null |
        $sudo tee "$source_list" >/dev/null ||
        printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\nTypes: deb-src\nURIs: http://deb.debian.org/debian-security\nSuites: bookworm-security\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
        $sudo tee "$source_list" >/dev/null
    fi
    $sudo apt-get update -q >&2
  fi
  rm -rf "$deps/src/$source-"* "$deps/src/$source"_*
  # The exact version first; the archive may keep only later revisions of the
  # same upstream version (they patch security faults, not output), and a
  # mirror may lack some files of one: then the next.
  local upstream=${version%-*} candidate fetched=""
  for candidate in "$version" $(apt-cache showsrc "$source" | sed -n 's/^Version: //p' |
                                grep -F -- "$upstream-" | sort -Vr | uniq); do
    if (cd "$deps/src" && apt-get source -q --only-source "$source=$candidate" >&2); then
      fetched=$candidate; break
    fi
    rm -rf "$deps/src/$source-"* "$deps/src/$source"_*
  done
  [ -n "$fetched" ] || { echo "build-web: no source of $source $upstream could be fetched" >&2; exit 1; }
  [ "$fetched" = "$version" ] || echo "build-web: built $source from $fetched (installed: $version)" >&2
  dir=$(find "$deps/src" -maxdepth 1 -type d -name "$source-*" | head -1)
  echo "$version" > "$deps/src/$source.version"
  echo "$dir"
}

# Builds a library once for each installed version of its package:
#   build_library BINARY_PACKAGE 'configure and make commands, run in its source'
build_library() {
  local binary=$1 commands=$2 version stamp src
  version=$(dpkg-query -W -f='${Version}' "$binary")
  stamp=$prefix/.built-$binary
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then return; fi
  src=$(fetch_source "$binary")
  echo "build-web: building $binary $version with emcc"
  (cd "$src" && { make distclean >/dev/null 2>&1 || true; } && eval "$commands")
  echo "$version" > "$stamp"
}
mkdir -p "$prefix"
# zlib and libpng: the native PNG writer's own libraries, so pictures match byte for byte.
build_library zlib1g 'CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
  emmake make -j"$jobs" libz.a >/dev/null && emmake make install >/dev/null'
build_library libpng16-16 'CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" CFLAGS=-O2 \
  emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" --disable-shared \
    --enable-static --disable-hardware-optimizations --without-binconfigs >/dev/null &&
  emmake make -j"$jobs" libpng16.la >/dev/null &&
  emmake make install-libLTLIBRARIES install-pkgincludeHEADERS install-nodist_pkgincludeHEADERS \
    install-header-links >/dev/null'
# FreeType with the zlib above and without its other helpers: the built-in
# fonts are plain TrueType.
build_library libfreetype6 'CFLAGS=-O2 ZLIB_CFLAGS="-I$prefix/include" ZLIB_LIBS="-L$prefix/lib -lz" \
  emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" --disable-shared \
    --enable-static --with-zlib=yes --with-bzip2=no --with-png=no --with-harfbuzz=no \
    --with-brotli=no >/dev/null &&
  emmake make -j"$jobs" >/dev/null && emmake make install >/dev/null'

# The faces built in, cut to the characters the program can draw (its text is
# Windows-1252), each glyph, its metrics and hinting as they are: 45 KB a face,
# not 410.
fonts=$deps/fonts
fonts_version=$(dpkg-query -W -f='${Version}' fonts-liberation2)
if [ ! -f "$fonts/.version" ] || [ "$(cat "$fonts/.version")" != "$fonts_version" ]; then
  mkdir -p "$fonts"
  characters=$(/usr/bin/python3 -c 'print(bytes(range(0x20, 0x100)).decode("cp1252", errors="ignore"), end="")')
  for face in Regular Bold; do
    /usr/bin/python3 -m fontTools.subset "/usr/share/fonts/truetype/liberation2/LiberationSans-$face.ttf" \
      --text="$characters" --output-file="$fonts/LiberationSans-$face.ttf" --retain-gids \
      --notdef-outline --layout-features='*' --legacy-kern --hinting-tables='*' \
      --no-prune-unicode-ranges --name-IDs='*' --name-languages='*'
  done
  echo "$fonts_version" > "$fonts/.version"
fi

# The program, the page and the node suites.
emcmake cmake -S "$root" -B "$out" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
  -DTEMPORA_WEB_PREFIX="$prefix" -DTEMPORA_FONT_DIR="$fonts" -DTEMPORA_BENCH=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" >/dev/null
cmake --build "$out" -j"$jobs"
echo "build-web: built $out/tempora.html"

[ "${1:-}" = "--test" ] || exit 0

# The browser test's packages, exactly as locked; the browser is Debian's.
export PUPPETEER_SKIP_DOWNLOAD=1
if [ ! -d web/node_modules/puppeteer-core ] ||
   ! (cd web && npm ls --silent >/dev/null 2>&1); then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi
native=${TEMPORA_NATIVE:-$root/build/tempora}
if [ ! -x "$native" ]; then
  echo "build-web: the native program $native is needed to compare with; build it first" >&2
  exit 1
fi
(cd "$out" && ctest -j"$jobs" --output-on-failure)
web/tests/compare-node.sh "$native" "$out/tempora.js"
node web/tests/browser-test.mjs "$out/tempora.html" "$native"
