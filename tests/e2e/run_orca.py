"""Runs Orca, the screen reader, with its debug log written a line at a time, so
that a case reads what Orca says as it says it: Orca opens the log with the
file's default buffering, which holds back the last few kilobytes until Orca
ends.  Run with Debian's own Python, whose packages Orca is built on.

Usage: /usr/bin/python3 run_orca.py LOG"""

import builtins
import runpy
import sys

ORCA = "/usr/bin/orca"


def main():
    log = sys.argv[1]
    plain_open = builtins.open

    def open_log_line_buffered(file, mode="r", *args, **kwargs):
        if file == log and "w" in mode and not args:
            kwargs.setdefault("buffering", 1)
        return plain_open(file, mode, *args, **kwargs)

    builtins.open = open_log_line_buffered
    sys.argv = [ORCA, "--debug-file=" + log, "--replace"]
    runpy.run_path(ORCA, run_name="__main__")


if __name__ == "__main__":
    main()
