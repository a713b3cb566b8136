#!/usr/bin/env bash
# The engine's rate as the 32-bit Windows build has it: the digest_timing
# harness of a MinGW-w64 build tree, run under wine in a prefix of its own,
# next to the same harness of a native build tree.
#
#   scripts/wine_timing.sh [MiB [repetitions]]    (default 64 5)
# ZENTAVO_JOBS sets the parallel build jobs (default: all cores); ZENTAVO_BUILD_DIR the
# folder of the two trees and the prefix (default: build/wine-timing).
set -euo pipefail
cd "$(dirname "$0")/.."

mebibytes=${1:-64}
repetitions=${2:-5}
out=$(realpath -m "${ZENTAVO_BUILD_DIR:-build/wine-timing}")
jobs=${ZENTAVO_JOBS:-$(nproc)}

# The toolchain is given to a new tree only: CMake warns of it again on every later run.
toolchain=()
if [ ! -f "$out/windows/CMakeCache.txt" ]; then
    toolchain=(--toolchain cmake/i686-w64-mingw32.cmake)
fi
cmake -S . -B "$out/windows" -G Ninja "${toolchain[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DZENTAVO_BUILD_WIN32=OFF -DZENTAVO_BUILD_TESTS=OFF \
    -DZENTAVO_BUILD_BENCH=ON >/dev/null
cmake -S . -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZENTAVO_BUILD_WINDOW=OFF -DZENTAVO_BUILD_TESTS=OFF >/dev/null
for tree in windows native; do
    cmake --build "$out/$tree" -j "$jobs" --target digest_timing >/dev/null
done

# Ends the prefix's wine server however the runs below end.
trap '(source tests/wine/env.sh && wine_environment "$out/prefix" && wineserver -k)' EXIT
echo "native x86-64, g++:    $("$out/native/bench/digest_timing" "$mebibytes" "$repetitions")"
echo "wine, i686 MinGW g++:  $(tests/wine/run.sh --headless "$out/prefix" \
    "$out/windows/bench/digest_timing.exe" "$mebibytes" "$repetitions" | tr -d '\r')"
