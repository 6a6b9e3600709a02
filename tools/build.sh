#!/usr/bin/env bash
# Builds the Windows executables into build/bin (cross, MinGW-w64) and the pure parts natively with
# the sanitizers into build/host. Usage: tools/build.sh [--no-host | --programs]
#   --no-host   the Windows build only (programs, tests and benchmark), not the native one
#   --programs  only the two programs, lumarix.exe and lumarixc.exe (CMake targets lumarix and lumarixc),
#               in the same build/ that the tests use; no test, no native build
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
case "${1:-}" in
  '') host=yes targets=() ;;
  --no-host) host=no targets=() ;;
  --programs) host=no targets=(--target lumarix lumarixc) ;;
  *) echo "usage: tools/build.sh [--no-host | --programs]" >&2; exit 2 ;;
esac

if [ ! -f "$root/build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$root/build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-posix.cmake" >/dev/null
fi
cmake --build "$root/build" -j "$jobs" "${targets[@]}"

if [ "$host" = yes ]; then
  if [ ! -f "$root/build/host/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/host" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug \
      -DLUMARIX_HOST_ONLY=ON -DLUMARIX_SANITIZE=ON >/dev/null
  fi
  cmake --build "$root/build/host" -j "$jobs"
fi
