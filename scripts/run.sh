#!/usr/bin/env bash
# Builds the program and runs it against the bundled test delivery server on loopback.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ ! -x build/bin/ZorvTesra ]; then
  echo "run: the program itself is not built yet; the platform layer and its tests are (scripts/test.sh)."
  exit 1
fi
