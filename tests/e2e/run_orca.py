"""Runs Orca, the screen reader, for one case, beside any other Orca of this user:
  - its debug log written a line at a time, so that the case reads what Orca
    says as it says it (Orca opens it with the file's default buffering, which
    holds back the last few kilobytes until Orca ends);
  - without its check for other Orca processes of the user, whose speech and
    desktop are their own: this one runs on a display, session bus and
    accessibility bus of the case's own. Orca would otherwise refuse to start
    beside another case's, and with --replace it would kill them, the user's
    own screen reader among them.
Run with Debian's own Python, whose packages Orca is built on.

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
    # Loaded under another name, Orca's launcher defines its functions without
    # running; its main then reads the replaced check from its own globals.
    launcher = runpy.run_path(ORCA, run_name="orca_launcher")
    orca_main = launcher["main"]
    orca_main.__globals__["otherOrcas"] = lambda: []
    sys.argv = [ORCA, "--debug-file=" + log]
    sys.exit(orca_main())


if __name__ == "__main__":
    main()
