#!/usr/bin/env bash
# Sets up, builds and starts the game on the demo world.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"

if [ ! -x build/demo/Run ]; then
  echo "The game program is not there yet: the build has the engine libraries and tests only."
  exit 0
fi
cd build/demo
exec ./Run "$@"
