#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
# ZENTAVO_JOBS sets the parallel build jobs (default: all cores); ZENTAVO_BUILD_DIR the
# build tree (default: build/app).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install_missing "${RUN_PACKAGES[@]}"

tree=${ZENTAVO_BUILD_DIR:-build/app}
cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZENTAVO_BUILD_TESTS=OFF -DZENTAVO_BUILD_BENCH=OFF
cmake --build "$tree" -j "${ZENTAVO_JOBS:-$(nproc)}" --target zentavo

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Built $tree/app/zentavo, but there is no display to open its window on." >&2
    exit 1
fi
exec "$tree/app/zentavo"
