#!/usr/bin/env bash
# Sets up, builds and runs every test: once in a plain release build, once
# under AddressSanitizer and UndefinedBehaviorSanitizer, then every reader's
# fuzz driver for a bounded time (clang, libFuzzer). Fails on any failure or
# finding.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh

jobs="$(nproc)"

echo "== release build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

echo "== sanitized build"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSEAWAY_OPT_LEVEL=-O1 \
  -DSEAWAY_SANITIZE=ON -DSEAWAY_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" --timeout 600

echo "== fuzz build"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSEAWAY_OPT_LEVEL=-O1 -DSEAWAY_FUZZ=ON -DSEAWAY_BENCH=OFF
cmake --build build-fuzz -j "$jobs"
tests/fuzz/run.sh build-fuzz 10

echo "== all tests passed"
