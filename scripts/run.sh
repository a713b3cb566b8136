#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install_missing "${RUN_PACKAGES[@]}"

cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZENTAVO_BUILD_TESTS=OFF -DZENTAVO_BUILD_BENCH=OFF
cmake --build build/app --target zentavo

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Built build/app/app/zentavo, but there is no display to open its window on." >&2
    exit 1
fi
exec build/app/app/zentavo
