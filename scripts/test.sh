#!/usr/bin/env bash
# Installs what is missing, builds the program twice (optimised, and with ASan and
# UBSan) and runs every test: unit, window, sanitizer, end-to-end and install.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install_missing "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

jobs=$(nproc)

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$jobs"

# The sanitizer build makes any signed overflow or stray access fail the run.
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DZENTAVO_SANITIZE=ON -DZENTAVO_BUILD_BENCH=OFF -DZENTAVO_SYSTEM_TESTS=OFF
cmake --build build/sanitize -j "$jobs"

echo "== tests, sanitizer build"
ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

echo "== tests, release build"
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== benchmark smoke run"
build/release/bench/digest_bench --benchmark_min_time=0.01
if [ -x build/release/bench/convert_bench ]; then
    QT_QPA_PLATFORM=offscreen build/release/bench/convert_bench --benchmark_min_time=0.01
fi
