#!/usr/bin/env bash
# The engine's rate as the 32-bit Windows build has it: digest_timing compiled
# with MinGW-w64 (i686, -O3, static) and run under wine in a prefix of its own,
# next to the same harness built natively with g++.
#
#   scripts/wine_timing.sh [MiB [repetitions]]    (default 64 5)
set -euo pipefail
cd "$(dirname "$0")/.."

mebibytes=${1:-64}
repetitions=${2:-5}
out=build/wine-timing
mkdir -p "$out"
export WINEPREFIX="$PWD/$out/prefix"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all

sources=(bench/digest_timing.cpp digest/digest.cpp digest/digest_rounds.cpp
         digest/message_packing.cpp digest/word_storage.cpp)
i686-w64-mingw32-g++-posix -std=c++20 -O3 -DNDEBUG -static -I. "${sources[@]}" \
    -o "$out/digest_timing.exe"
g++ -std=c++20 -O3 -DNDEBUG -I. "${sources[@]}" -o "$out/digest_timing"

if [ ! -d "$WINEPREFIX" ]; then
    wineboot -i >/dev/null 2>&1
fi
# Ends the prefix's wine server however the runs below end.
trap 'wineserver -k' EXIT

echo "native x86-64, g++:    $("$out/digest_timing" "$mebibytes" "$repetitions")"
echo "wine, i686 MinGW g++:  $(wine "$out/digest_timing.exe" "$mebibytes" "$repetitions" | tr -d '\r')"
