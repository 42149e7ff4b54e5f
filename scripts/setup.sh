#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need. The colour emoji font
# is read by the artwork generator at build time (flags, sport figures); the CJK face supplies
# the Hangul and Han characters that the pinned sans face lacks; Hanazono covers Han beyond the
# 16-bit range and Garuda covers Thai, both found through fontconfig for characters the pinned
# faces lack. libunibreak gives the line-break opportunities. Python runs the fixture site's
# stress-page generator in its reproducibility check.
# Idempotent: apt-get runs only when something is missing, and `apt-get update` at most once.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev llvm
  libgtest-dev libgmock-dev libbenchmark-dev
  libxml2-dev
  libfreetype-dev libfontconfig-dev libunibreak-dev fonts-dejavu-core
  fonts-noto-color-emoji fonts-wqy-microhei fonts-hanazono fonts-tlwg-garuda-ttf
  libpng-dev libjpeg62-turbo-dev libgif-dev
  libsdl2-dev xvfb xauth
  python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
