#!/usr/bin/env bash
# A private Xvfb for the window tests of the Windows build, shared by the tests of
# one CTest run: wine gives a program no windows without a display.
#
# Usage: display.sh start SESSION PREFIX     starts Xvfb, writes its display to SESSION/display,
#                                            and PREFIX's wine session on it
#        display.sh stop SESSION PREFIX      ends PREFIX's wine session, then Xvfb
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

usage() {
    sed -n 's/^# Usage: /Usage: /p; s/^#        /       /p' "$0" >&2
    exit 2
}
[ $# -ge 3 ] || usage
command=$1
session=$(realpath -m "$2")
source "$here/../wine/env.sh"
wine_environment "$(realpath -m "$3")"

# Ends the Xvfb this script started for SESSION, if it still runs.
stop_xvfb() {
    local pid
    pid=$(cat "$session/xvfb.pid" 2>/dev/null) || return 0
    rm -f "$session/xvfb.pid" "$session/display"
    # Only our own Xvfb: a stale number may have gone to another process since.
    if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ] && grep -qF "$session" "/proc/$pid/environ" 2>/dev/null; then
        kill "$pid"
        timeout 30 tail --pid="$pid" -f /dev/null
    fi
}

case "$command" in
start)
    mkdir -p "$session"
    stop_xvfb
    fifo="$session/displayfd"
    rm -f "$fifo"
    mkfifo "$fifo"
    # Xvfb writes the display number it took once it accepts clients; its output
    # goes to a file, so that CTest does not wait for it to end.
    ZENTAVO_DISPLAY_SESSION="$session" Xvfb -displayfd 3 -screen 0 1280x800x24 -dpi 96 -nolisten tcp -noreset \
        </dev/null >"$session/xvfb.log" 2>&1 3>"$fifo" &
    echo $! >"$session/xvfb.pid"
    if ! read -r -t 60 display <"$fifo"; then
        cat "$session/xvfb.log" >&2
        echo "display.sh: Xvfb reported no display" >&2
        stop_xvfb
        exit 1
    fi
    rm -f "$fifo"
    echo "$display" >"$session/display"
    echo "Xvfb on :$display"
    # One wine session for all the tests, up before the first: test programs that
    # start at once would otherwise race to start it, and one of them would wait
    # a minute for the desktop. It lasts until stop ends it.
    "$here/../wine/prefix.sh" --if-missing "$WINEPREFIX" >/dev/null
    # Their output goes to a file too: the server and explorer outlive this test.
    DISPLAY=":$display" wineserver -p </dev/null >>"$session/wine.log" 2>&1
    DISPLAY=":$display" wine cmd /c exit </dev/null >>"$session/wine.log" 2>&1
    ;;
stop)
    # Only this prefix's own wineserver, never another's.
    wineserver -k 2>/dev/null || true
    timeout 120 wineserver -w || true
    stop_xvfb
    ;;
*)
    usage
    ;;
esac
