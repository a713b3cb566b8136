#!/usr/bin/env bash
# Makes PREFIX a fresh wine prefix that behaves like a Chinese (PRC) Windows: code page
# 936 and the Chinese UI font names mapped to a CJK font that Debian has. Registry files
# given after PREFIX are imported as well (e.g. a DPI setting).
#
# Usage: prefix.sh [--if-missing] PREFIX [FILE.reg ...]
#   --if-missing  keep PREFIX if it is complete already (for callers that only need one)
#
# Callers of the same PREFIX may run at once: the first builds it, the others wait.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/env.sh"

if_missing=false
if [ "${1:-}" = --if-missing ]; then
    if_missing=true
    shift
fi
if [ $# -lt 1 ]; then
    sed -n 's/^# Usage: /Usage: /p' "$0" >&2
    exit 2
fi
prefix=$(realpath -m "$1")
shift
registry_files=()
for file in "$@"; do
    registry_files+=("$(realpath "$file")")
done

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9

ready="$prefix/zentavo-prefix-ready"
if $if_missing && [ -f "$ready" ]; then
    exit 0
fi

wine_environment "$prefix"
# Headless: a wineserver started here must not hold a display that a later program needs.
unset DISPLAY WAYLAND_DISPLAY

if [ -d "$prefix" ]; then
    # Only this prefix's own wineserver, never another's.
    wineserver -k 2>/dev/null || true
    wineserver -w
    rm -rf "$prefix"
fi

started=$(date +%s%N)
wineboot -i
for file in "$here/fonts.reg" "${registry_files[@]}"; do
    # regedit reads UTF-16 with a byte-order mark, which keeps the Chinese names intact.
    name="C:\\$(basename "$file")"
    { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$file"; } >"$prefix/drive_c/$(basename "$file")"
    wine regedit /S "$name"
done
# A program that finds a display-less wineserver still running gets no X window.
wineserver -w
touch "$ready"
echo "wine prefix $prefix ready in $(( ($(date +%s%N) - started) / 1000000 )) ms"
