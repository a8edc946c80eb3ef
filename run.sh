#!/usr/bin/env bash
# Sets up, builds and starts the game on the demo world. Only the game and
# the world it plays in are built (the Run target brings the data and its
# generators along), not the tests and benchmarks.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target Run

cd build/demo
exec ./Run "$@"
