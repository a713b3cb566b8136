#!/usr/bin/env bash
# Runs a Windows test program under wine on the display that display.sh started for
# SESSION, in PREFIX; listing its tests needs no window, and runs headless in
# HEADLESS_PREFIX, as CTest lists them before any test (the display among them) runs.
#
# Usage: run_on_display.sh SESSION PREFIX HEADLESS_PREFIX PROGRAM [ARGUMENTS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 4 ]; then
    sed -n 's/^# Usage: /Usage: /p' "$0" >&2
    exit 2
fi
session=$1 prefix=$2 headless_prefix=$3
shift 3

for argument in "$@"; do
    if [ "$argument" = --gtest_list_tests ]; then
        exec "$here/../wine/run.sh" --headless "$headless_prefix" "$@"
    fi
done
if ! display=$(cat "$session/display" 2>/dev/null); then
    echo "run_on_display.sh: no display in $session; the test needs display.sh start first" >&2
    exit 1
fi
DISPLAY=":$display" exec "$here/../wine/run.sh" "$prefix" "$@"
