#!/usr/bin/env bash
# Runs a Windows program under wine in PREFIX (made first if it is not there yet),
# on $DISPLAY when that is set, with no window system at all given --headless.
# The exit status is the program's.
#
# Usage: run.sh [--headless] PREFIX PROGRAM [ARGUMENTS...]
#
# One prefix serves either headless programs or programs on a display, not both at
# once: a wineserver started without a display gives later programs no X window.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/env.sh"

if [ "${1:-}" = --headless ]; then
    unset DISPLAY WAYLAND_DISPLAY
    shift
fi
if [ $# -lt 2 ]; then
    sed -n 's/^# Usage: /Usage: /p' "$0" >&2
    exit 2
fi
prefix=$(realpath -m "$1")
shift

# A program of the build machine runs as it is: wine would start it too, but would
# lose its exit status.
if [ -f "$1" ] && [ "$(head -c 2 "$1")" != MZ ]; then
    exec "$@"
fi

"$here/prefix.sh" --if-missing "$prefix" >/dev/null
wine_environment "$prefix"
exec wine "$@"
