#!/usr/bin/env bash
# Configures the release build in build/ (as test.sh does), builds the
# benchmark programs and the game, runs each benchmark, then the headless
# game's memory check (headless_memory.sh). Extra arguments go to every
# benchmark (for example --benchmark_filter=Mat4).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSEAWAY_BENCH=ON
cmake --build build -j "$(nproc)" --target benchmarks Run

for program in build/bench/bench_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" "$@"
done

echo "== headless_memory.sh"
bench/headless_memory.sh
