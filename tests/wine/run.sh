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

headless=false
if [ "${1:-}" = --headless ]; then
    headless=true
    unset DISPLAY WAYLAND_DISPLAY
    shift
fi
if [ $# -lt 2 ]; then
    sed -n 's/^# Usage: /Usage: /p' "$0" >&2
    exit 2
fi
prefix=$(realpath -m "$1")
shift

"$here/prefix.sh" --if-missing "$prefix" >/dev/null
wine_environment "$prefix"
if ! $headless; then
    exec wine "$@"
fi

# Now and then, on a busy machine, wine 8 itself dies by SIGSEGV as a console program
# ends, after the program has written all it had to say (twice in some 500 test runs
# here). A fault of the program's own ends it with a Windows status, never a Unix
# signal, so only such a death is worth a second run.
status=0
wine "$@" || status=$?
if [ "$status" -eq $((128 + 11)) ]; then
    echo "run.sh: wine died by SIGSEGV; running $(basename "$1") once more" >&2
    status=0
    wine "$@" || status=$?
fi
exit "$status"
