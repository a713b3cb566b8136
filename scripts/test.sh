#!/usr/bin/env bash
# Installs what is missing, builds the program three times (Linux optimised, Linux with
# ASan and UBSan, and Zentavo.exe for Windows) and runs every test: unit, window (the Qt
# window's again in fontconfig set-ups of their own: Noto Sans Mono as the monospace face,
# a proportional one, none at all), sanitizer, the Windows tests under wine, end-to-end,
# install, a short run of each script the README gives, a second build of the packages
# that must give the same bytes, and a short run of each fuzz target.
# ZENTAVO_JOBS sets the parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

# The tests run scripts/compare_compilers.sh once too, which needs the benchmark packages.
install_missing "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

echo "== layout of the C++ sources"
scripts/check_format.sh

jobs=${ZENTAVO_JOBS:-$(nproc)}

# Windows first: the Linux build's end-to-end tests find its Zentavo.exe and drive it
# under wine too.
cmake --preset windows
cmake --build --preset windows -j "$jobs"

cmake --preset release
cmake --build --preset release -j "$jobs"

# The sanitizer build makes any signed overflow or stray access fail the run.
cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"

# clang-tidy reads the compile commands of the release and Windows trees built above.
echo "== static analysis"
ZENTAVO_JOBS=$jobs scripts/analyse.sh

echo "== tests, sanitizer build"
ctest --preset sanitize -j "$jobs"

echo "== tests, Windows build under wine"
ctest --preset windows -j "$jobs"

echo "== tests, release build"
ctest --preset release -j "$jobs"

echo "== reproducible outputs: a second build elsewhere, compared byte for byte"
ZENTAVO_JOBS=$jobs scripts/check_reproducible.sh

# Each fuzz target for a short while, side by side (clang, ASan and UBSan, in build/fuzz),
# then their regression inputs and seeds once more through CTest.
echo "== fuzz targets, 20 s each"
scripts/fuzz.sh all 20
echo "== fuzz regression inputs"
ctest --preset fuzz -j "$jobs"

echo "== benchmark smoke run"
build/release/bench/digest_bench --benchmark_min_time=0.01
if [ -x build/release/bench/convert_bench ]; then
    QT_QPA_PLATFORM=offscreen build/release/bench/convert_bench --benchmark_min_time=0.01
fi
if [ -x build/release/bench/paste_bench ]; then
    QT_QPA_PLATFORM=offscreen build/release/bench/paste_bench --benchmark_filter=/16/
fi
