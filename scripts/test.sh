#!/usr/bin/env bash
# Builds the whole project twice (normal, and with AddressSanitizer + UndefinedBehaviorSanitizer)
# in separate build folders and runs the whole test suite in each, builds it once more as a
# Release build with clang (build-clang-release; built only, warnings as errors), then builds the
# fuzz targets with clang (build-fuzz) and runs each for a few seconds. Fails on any failure.
#   scripts/test.sh            both builds, the clang release build and the fuzz smoke
#   scripts/test.sh -L data    both builds, passing extra arguments to ctest (for example one
#                              label); the clang release build and the fuzz smoke belong to the
#                              full run only
# A choice of tests that matches none (a mistyped label) fails the run instead of passing empty.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
scripts/setup.sh

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  local san=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORV_SANITIZE="$san" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300 --no-tests=error "$@"
}

echo "== normal build =="
run_suite build OFF "$@"
echo "== sanitizer build (ASan + UBSan) =="
run_suite build-asan ON "$@"
if [ $# -gt 0 ]; then
  echo "== the chosen tests passed in both builds (the fuzz smoke runs with scripts/test.sh alone) =="
  exit 0
fi
echo "== release build with clang (built, not run) =="
CC=clang CXX=clang++ cmake -S . -B build-clang-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-clang-release -j "$jobs"
echo "== fuzz smoke (clang, libFuzzer) =="
fuzz/run.sh -t 5 -p 4 -b build-fuzz
echo "== all tests passed in both builds; fuzz targets build and run =="
