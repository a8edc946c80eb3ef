#!/usr/bin/env bash
# Sets up, builds and runs every test: once in a plain release build, once
# under AddressSanitizer and UndefinedBehaviorSanitizer. Fails on any failure.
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

echo "== all tests passed"
