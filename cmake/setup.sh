#!/usr/bin/env bash
# Installs what the build and the tests need, idempotently: Debian packages (with i386
# multiarch for 32-bit Wine), the dependency sources built with mingw, and nothing else.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
deps=${DEPS_DIR:-$top/.deps}

need_pkgs=(mingw-w64 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix libz-mingw-w64-dev
  wine wine32:i386 wine64 xvfb xauth x11-utils fonts-wqy-microhei ninja-build cmake
  wixl msitools python3 curl dpkg-dev imagemagick locales openssl osslsigncode mingw-w64-tools)

# The stamp names the package list, so a checkout that needs one more package installs it.
stamp=$deps/.setup-$(printf '%s\n' "${need_pkgs[@]}" | md5sum | cut -c1-12)

log() { printf '[setup] %s\n' "$*"; }

install_packages() {
  local missing=()
  for p in "${need_pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  ensure_deb_src
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

ensure_deb_src() {
  local f=/etc/apt/sources.list.d/debian.sources
  if [ -f "$f" ] && ! grep -q '^Types:.*deb-src' "$f"; then
    sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
  fi
}

fetch_source() { # package -> unpacked directory under $deps/src
  local pkg=$1 v
  mkdir -p "$deps/src"
  if ! ls -d "$deps/src/$pkg"-*/ >/dev/null 2>&1; then
    ensure_deb_src
    [ -n "$(apt-cache showsrc "$pkg" 2>/dev/null)" ] || apt-get update -qq
    # The newest source is sometimes listed but not served: try each listed version.
    for v in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -ru); do
      (cd "$deps/src" && apt-get source -qq "$pkg=$v" >/dev/null 2>&1) && break
    done
  fi
  ls -d "$deps/src/$pkg"-*/ | head -n1
}

mk7z() { # bundle folder -> builds it for Windows
  (cd "$1" && make -s -f makefile.gcc IS_MINGW=1 CC=i686-w64-mingw32-gcc-posix \
     CXX=i686-w64-mingw32-g++-posix RC=i686-w64-mingw32-windres CFLAGS_WARN_WALL=-w \
     LDFLAGS_STATIC="-static -static-libgcc -static-libstdc++" -j"$(nproc)" >"$deps/7zip-$(basename "$1").log" 2>&1)
}

build_7zip() {
  [ -f "$deps/bin/7za.exe" ] && return 0
  local src; src=$(fetch_source 7zip)
  log "building 7za.exe"
  mkdir -p "$deps/bin"
  mk7z "$src/CPP/7zip/Bundles/Alone"
  cp "$src/CPP/7zip/Bundles/Alone/_o/7za.exe" "$deps/bin/7za.exe"
  # The self-extractor module: the console one is the only SFX with a gcc makefile.
  if mk7z "$src/CPP/7zip/Bundles/SFXCon"; then
    cp "$(find "$src/CPP/7zip/Bundles/SFXCon/_o" -name '*.exe' | head -n1)" "$deps/bin/7zS.sfx"
  fi
}

ensure_locale() {
  locale -a 2>/dev/null | grep -qi '^zh_CN.utf8$' && return 0
  log "generating zh_CN.UTF-8"
  sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
}

main() {
  if [ -f "$stamp" ]; then return 0; fi
  mkdir -p "$deps"
  # Several checkouts may share one dependency folder: one set-up at a time.
  exec 9>"$deps/.setup.lock"
  flock 9
  install_packages
  fetch_source tinyxml >/dev/null
  fetch_source zlib >/dev/null
  fetch_source googletest >/dev/null
  build_7zip
  ensure_locale
  touch "$stamp"
}
main "$@"
