#!/usr/bin/env bash
# Runs every fuzz driver of a fuzz build folder for a bounded time, several
# at once, and fails when any of them finds something: a crash, a sanitizer
# report, an input slower than the timeout or one that needs more memory
# than the limit. The input at fault stays in <build>/fuzz/findings/.
#
#   tests/fuzz/run.sh <build folder> [seconds per driver, default 10]
set -euo pipefail

build="$(cd "$1" && pwd)"
seconds="${2:-10}"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
manifest="$build/fuzz/drivers.txt"
[ -f "$manifest" ] || { echo "fuzz: no $manifest (configure with -DSEAWAY_FUZZ=ON)" >&2; exit 1; }

work="$build/fuzz/work"
findings="$build/fuzz/findings"
mkdir -p "$work" "$findings"

# The drivers write every input to a file in a folder of their own under
# TMPDIR: in memory when the machine has /dev/shm (several times faster),
# removed with whatever a crashed driver left there.
tmp_parent="$work"
[ -d /dev/shm ] && [ -w /dev/shm ] && tmp_parent=/dev/shm
TMPDIR="$(mktemp -d "$tmp_parent/seaway-fuzz-XXXXXX")"
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
export LSAN_OPTIONS="suppressions=$source_dir/scripts/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

run_driver() {
  local name="$1" program="$2" dict="$3"
  shift 3
  local corpus="$work/$name/corpus" log="$work/$name/log.txt"
  mkdir -p "$corpus"
  local options=(-max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 -print_final_stats=1
                 -artifact_prefix="$findings/$name-")
  [ "$dict" != "-" ] && options+=(-dict="$dict")
  # The first folder collects what the run finds new; the seeds are only read.
  if "$program" "${options[@]}" "$corpus" "$@" >"$log" 2>&1; then
    echo "fuzz: $name passed ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?') runs)"
  else
    echo "fuzz: $name FAILED, log $log"
    grep -E "^(==[0-9]+==ERROR|SUMMARY|.*runtime error|terminate called|  what\(\))" "$log" | head -5 || true
    grep -o "Test unit written to .*" "$log" | sed 's/^Test unit written to /fuzz: input at fault: /' || true
    return 1
  fi
}
export -f run_driver
export seconds work findings

start=$(date +%s)
jobs="${FUZZ_JOBS:-$(nproc)}"
status=0
xargs -a "$manifest" -L 1 -P "$jobs" bash -c 'run_driver "$@"' _ || status=1
echo "fuzz: $(wc -l < "$manifest") drivers in $(( $(date +%s) - start )) s"
exit $status
