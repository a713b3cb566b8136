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
CEILING = 60     # seconds; only a hang takes this long to show a window


def start_xvfb():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24",
                             "-nolisten", "tcp"], pass_fds=(write_fd,), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    # Xvfb writes the display number it took once it accepts clients.
    number = b""
    deadline = time.monotonic() + CEILING
    while not number.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        ready = remaining > 0 and select.select([read_fd], [], [], remaining)[0]
        chunk = os.read(read_fd, 64) if ready else b""
        if not chunk:
            xvfb.kill()
            raise SystemExit("Xvfb reported no display within %d s" % CEILING)
        number += chunk
    os.close(read_fd)
    return xvfb, ":" + number.decode().strip()


def run_quietly(argv, env=None):
    """Runs a command with its output in a file, shown only if it fails.  Not a
    pipe: a wineserver the command starts outlives it and would hold a pipe
    open, so reading it to its end would never end."""
    with tempfile.TemporaryFile() as log:
        status = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                stderr=subprocess.STDOUT).returncode
        if status != 0:
            log.seek(0)
            sys.stderr.write(log.read().decode(errors="replace"))
            raise SystemExit("%s failed with status %d" % (" ".join(argv), status))


def wine_shell(prefix, command, env):
    """Runs a shell command with the wine environment of `prefix`."""
    run_quietly(["bash", "-c", 'source "$0"; wine_environment "$1"; ' + command,
                 os.path.join(WINE, "env.sh"), prefix], env)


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
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while not banner_painted(env):
        if program.poll() is not None:
            raise SystemExit("%s ended with status %d before it showed its window" % (exe, program.returncode))
        if time.monotonic() - started > CEILING:
            program.kill()
            raise SystemExit("no painted window within %d s" % CEILING)
        time.sleep(POLL)
    elapsed = time.monotonic() - started
    program.terminate()
    program.wait(CEILING)
    return elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("--prefix", default=os.path.join(tempfile.gettempdir(), "zentavo-startup-prefix"))
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    run_quietly([os.path.join(WINE, "prefix.sh"), "--if-missing", args.prefix])
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display)
    try:
        # Warm: a wineserver that stays between the runs, and one run that starts
        # wine's desktop.  Should this script be killed, the server still ends by
        # itself a while after the last program.
        wine_shell(args.prefix, "wineserver -p%d" % CEILING, env)
        one_run(args.exe, args.prefix, env)
        times = [one_run(args.exe, args.prefix, env) for _ in range(args.runs)]
    finally:
        wine_shell(args.prefix, "wineserver -k; wineserver -w; true", env)
        xvfb.terminate()
        xvfb.wait(CEILING)
    for t in times:
        print("  %.0f ms" % (t * 1000))
    print("exec to first painted window, warm wineserver: median %.0f ms of %d runs, size of %s: %d bytes"
          % (statistics.median(times) * 1000, len(times), os.path.basename(args.exe), os.path.getsize(args.exe)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
