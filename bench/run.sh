#!/usr/bin/env bash
# Configures the release build in build/ (as test.sh does), builds the
# benchmark programs and runs each of them. Extra arguments go to every
# benchmark (for example --benchmark_filter=Mat4).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSEAWAY_BENCH=ON
cmake --build build -j "$(nproc)" --target benchmarks

for program in build/bench/bench_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" "$@"
done
