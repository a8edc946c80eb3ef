#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Only missing packages are installed, so running it again is cheap.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ ccache pkg-config
  # fuzz drivers: clang and its libFuzzer and sanitizer runtimes
  clang libclang-rt-dev
  # window, GL context and events; GL, GLU and EGL on Mesa
  libsdl2-dev libgl-dev libglu1-mesa-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  # sound and music
  libopenal-dev libvorbis-dev
  # files: JPEG, XML, INI
  libjpeg62-turbo-dev libpugixml-dev libsimpleini-dev
  # bitmap fonts
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
  # MD5 digest, album upload
  libssl-dev libcurl4-openssl-dev
  # launcher window
  libgtkmm-3.0-dev
  # text in SDL's message boxes on a plain X server (core X fonts)
  xfonts-base
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth locales xdotool
  # the menu's end-to-end test: screenshots of the virtual display
  imagemagick
  # benchmarks only: the reference rigid-body engine of bench/RigidBodyVsBulletBench.cpp
  libbullet-dev
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all packages present"
  exit 0
fi

echo "deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "deps: sudo is not installed; run this script as root to install: ${missing[*]}" >&2
    echo "      (for example: su -c scripts/deps.sh from the source folder)" >&2
    exit 1
  fi
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
# apt's own progress stays on the screen: the first install takes a while.
if ! { $SUDO apt-get update && $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; }; then
  echo "deps: apt-get failed" >&2
  exit 1
fi
echo "deps: installed ${missing[*]}"
