#!/usr/bin/env python3
"""Start-up time of Zentavo.exe under wine: from exec to the first painted
window, with the wineserver already running (warm), as a user who has run a
Windows program before sees it.  Prints each run and the median.

Usage: win32_startup.py ZENTAVO_EXE [--prefix DIR] [--runs N]
The prefix is made with tests/wine/prefix.sh if it is not there yet.
"""

import argparse
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WINE = os.path.join(HERE, "..", "tests", "wine")
POLL = 0.005     # seconds between looks at the screen


def start_xvfb():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24",
                             "-nolisten", "tcp"], pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    while not number.endswith(b"\n"):
        select.select([read_fd], [], [], 15)
        number += os.read(read_fd, 64)
    os.close(read_fd)
    return xvfb, ":" + number.decode().strip()


def wine_shell(prefix, command, env):
    """Runs a shell command with the wine environment of `prefix`."""
    return subprocess.run(["bash", "-c", 'source "$0"; wine_environment "$1"; ' + command,
                           os.path.join(WINE, "env.sh"), prefix], env=env, capture_output=True)


def banner_painted(env):
    """Whether the top-left of the screen's Zentavo window shows the banner: its
    blue mark, not the white or black of a window not yet painted."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Zentavo$"], env=env,
                           capture_output=True, text=True).stdout.split()
    if not found:
        return False
    pixel = subprocess.run(["import", "-window", found[0], "-crop", "1x1+40+40", "-depth", "8", "rgb:-"],
                           env=env, capture_output=True).stdout
    return len(pixel) == 3 and max(pixel) - min(pixel) > 60


def one_run(exe, prefix, env):
    started = time.monotonic()
    program = subprocess.Popen([os.path.join(WINE, "run.sh"), prefix, exe], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while not banner_painted(env):
        if time.monotonic() - started > 60:
            raise SystemExit("no painted window within 60 s")
        time.sleep(POLL)
    elapsed = time.monotonic() - started
    program.terminate()
    program.wait(30)
    return elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("--prefix", default=os.path.join(tempfile.gettempdir(), "zentavo-startup-prefix"))
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    subprocess.run([os.path.join(WINE, "prefix.sh"), "--if-missing", args.prefix], check=True,
                   capture_output=True)
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display)
    try:
        # Warm: a persistent wineserver, and one run that starts wine's desktop.
        wine_shell(args.prefix, "wineserver -p", env)
        one_run(args.exe, args.prefix, env)
        times = [one_run(args.exe, args.prefix, env) for _ in range(args.runs)]
    finally:
        wine_shell(args.prefix, "wineserver -k; wineserver -w", env)
        xvfb.terminate()
    for t in times:
        print("  %.0f ms" % (t * 1000))
    print("exec to first painted window, warm wineserver: median %.0f ms of %d runs, size of %s: %d bytes"
          % (statistics.median(times) * 1000, len(times), os.path.basename(args.exe), os.path.getsize(args.exe)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
