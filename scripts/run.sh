#!/usr/bin/env bash
# Builds the program and runs it against the bundled test delivery server on loopback.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ ! -x build/bin/ZorvTesra ]; then
  echo "run: the program itself is not built yet; the platform layer, both libraries, the data road"
  echo "     and the tools are (build/bin), and scripts/test.sh runs their tests."
  exit 1
fi
