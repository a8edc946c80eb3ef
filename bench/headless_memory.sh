#!/usr/bin/env bash
# Starts the real game headless (SDL's offscreen driver, no sound device) on
# a copy of the demo world, reads its resident memory at 5 s and at 30 s and
# prints both and their ratio. Fails when the memory at 30 s is above 1.5
# times the memory at 5 s. Uses the release build in build/ (run
# bench/run.sh or ./run.sh first).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -x build/demo/Run ]; then
  echo "build/demo/Run is missing: build first (bench/run.sh)" >&2
  exit 1
fi

world="$(mktemp -d)"
pid=""
finish() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$world"
}
trap finish EXIT
cp -r build/demo/. "$world/"

# VmRSS of the process, in kB.
resident() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

cd "$world"
# The player's folder inside the copy, not the real one.
env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$world/user-data" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
  ./Run >/dev/null 2>&1 &
pid=$!

sleep 5
kill -0 "$pid" 2>/dev/null || { echo "the game ended before 5 s" >&2; exit 1; }
early="$(resident "$pid")"
sleep 25
kill -0 "$pid" 2>/dev/null || { echo "the game ended before 30 s" >&2; exit 1; }
late="$(resident "$pid")"

awk -v early="$early" -v late="$late" 'BEGIN {
  ratio = late / early
  printf "resident memory at 5 s: %.1f MB, at 30 s: %.1f MB, ratio %.2f (limit 1.5)\n", early / 1024, late / 1024, ratio
  exit ratio <= 1.5 ? 0 : 1
}'
