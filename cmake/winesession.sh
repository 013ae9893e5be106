#!/usr/bin/env bash
# The Wine session of a build folder: an Xvfb display (unless one is given), a persistent
# wineserver, and one warm-up program, all detached from the caller's output so that
# Wine's service processes never hold a test runner's pipe.
#   winesession.sh ensure BUILD   start what is not running (idempotent)
#   winesession.sh stop BUILD     end the wineserver and our Xvfb
set -u
cmd=$1 build=$2
src=$(cd "$(dirname "$0")/.." && pwd)
# The harness's own Wine calls stay quiet and take no overrides from the caller.
WINEDEBUG=-all WINEDLLOVERRIDES=
. "$(dirname "$0")/wine-env.sh" "$build"
state=$build/winesession
mkdir -p "$state"

alive() { [ -f "$1" ] && kill -0 "$(cat "$1")" 2>/dev/null; }

start_xvfb() {
  alive "$state/xvfb.pid" && [ -f "$build/xvfb.display" ] && return 0
  local n
  for n in $(seq 91 250); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    setsid Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -ac </dev/null >"$state/xvfb.log" 2>&1 8>&- &
    echo $! > "$state/xvfb.pid"
    for _ in $(seq 100); do
      [ -e "/tmp/.X11-unix/X$n" ] && { echo ":$n" > "$build/xvfb.display"; return 0; }
      kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null || break
      sleep 0.05
    done
  done
  echo "[wine] could not start Xvfb" >&2; return 1
}

ensure() {
  exec 8>"$state/lock"; flock 8
  "$src/cmake/wineprefix.sh" "$build" || return 1
  if [ -z "${DISPLAY:-}" ]; then start_xvfb || return 1; export DISPLAY=$(cat "$build/xvfb.display"); fi
  alive "$state/wineserver.pid" && return 0
  setsid wineserver -p -f </dev/null >"$state/wineserver.log" 2>&1 8>&- &
  echo $! > "$state/wineserver.pid"
  sleep 0.3
  wine cmd /c exit </dev/null >"$state/warmup.log" 2>&1 8>&-
}

stop() {
  wineserver -k >/dev/null 2>&1
  alive "$state/wineserver.pid" && kill "$(cat "$state/wineserver.pid")" 2>/dev/null
  alive "$state/xvfb.pid" && kill "$(cat "$state/xvfb.pid")" 2>/dev/null
  rm -f "$state/wineserver.pid" "$state/xvfb.pid" "$build/xvfb.display"
  return 0
}

case $cmd in ensure) ensure ;; stop) stop ;; *) echo "usage: $0 ensure|stop BUILD" >&2; exit 2 ;; esac
