#!/usr/bin/env bash
# Sets up, builds with the given preset (default: "default") and runs the tests.
# The "windows" preset cross-builds with mingw-w64 and runs the tests under
# wine, so only it needs those two (and GoogleTest's sources); "asan-clang"
# needs clang and its sanitizer runtimes.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
extra=()
if [ "$preset" = windows ]; then
  extra=(g++-mingw-w64-x86-64-posix wine64 googletest libz-mingw-w64-dev)
fi
if [ "$preset" = asan-clang ]; then
  extra=(clang libclang-rt-14-dev)
fi
bash scripts/setup.sh "${extra[@]}"
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
