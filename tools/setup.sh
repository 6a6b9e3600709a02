#!/usr/bin/env bash
# Installs every system package that building, testing, fuzzing, the window tests and packaging need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
packages=(
  cmake make ninja-build
  g++ clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  googletest
  wine wine64 fonts-wine fonts-liberation2 xvfb xdotool imagemagick x11-utils
  tree python3 bsdutils
  wixl msitools zip unzip
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: run as root to install: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
