#!/usr/bin/env python3
"""How soon the Linux program's window answers again after a long paste.

Starts the program on an Xvfb of its own, puts a text on the clipboard, presses
Ctrl+V in the input box and sends the window a _NET_WM_PING at once, as a
window manager does to tell whether a window still answers; the time from the
key to the answer is the time the paste held the window. Each size is pasted
`--runs` times into a new program, and the median is printed.

  bench/paste_answer.py --program build/release/app/zentavo \\
      --wm-tool build/release/tests/e2e/zentavo_wm_protocol --sizes 1 16 64 --runs 3

A size is in Mi characters: one line with no break opportunity in it
(--shape line, the default), or the same characters in 55-character lines
(--shape lines)."""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

from x_session import spawn, start_xvfb  # noqa: E402

UNIT = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
LINE_LENGTH = 55


def paste_text(mebi, shape):
    size = int(mebi * (1 << 20))
    text = (UNIT * (size // len(UNIT) + 1))[:size]
    if shape == "lines":
        text = "\n".join(text[at:at + LINE_LENGTH - 1] for at in range(0, size, LINE_LENGTH - 1))
    return text


def wait_for_window(env, deadline):
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Zentavo$"], env=env,
                               capture_output=True, text=True)
        if found.returncode == 0 and found.stdout.split():
            return found.stdout.split()[0]
        time.sleep(0.05)
    sys.exit("the window did not open")


def answer_time(args, env, text, workdir):
    """Seconds from Ctrl+V to the window's answer to a ping, in a new program."""
    program = spawn([args.program], env=env, stdin=subprocess.DEVNULL,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    owner = None
    try:
        window = wait_for_window(env, time.monotonic() + 60)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True)
        # The clipboard is served by xclip, as the end-to-end cases do.
        log_path = os.path.join(workdir, "xclip.log")
        with open(log_path, "wb") as log:
            owner = spawn(["xclip", "-selection", "clipboard", "-quiet", "-i"], env=env,
                          stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=log)
        owner.stdin.write(text.encode("utf-8"))
        owner.stdin.close()
        while b"Waiting for selection requests" not in open(log_path, "rb").read():
            time.sleep(0.02)
        # The window answers a first ping at once: it is idle.
        subprocess.run([args.wm_tool, "ping", window], env=env, check=True)
        started = time.monotonic()
        subprocess.run(["xdotool", "key", "ctrl+v"], env=env, check=True)
        subprocess.run([args.wm_tool, "ping", window], env=env, check=True)
        return time.monotonic() - started
    finally:
        for proc in (owner, program):
            if proc is not None:
                proc.kill()
                proc.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the zentavo binary")
    parser.add_argument("--wm-tool", required=True, help="zentavo_wm_protocol, which sends the ping")
    parser.add_argument("--sizes", type=float, nargs="+", default=[1, 16, 64], help="Mi characters")
    parser.add_argument("--shape", choices=("line", "lines"), default="line")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="paste-answer-") as workdir:
        with open(os.path.join(workdir, "xvfb.log"), "wb") as xvfb_log:
            xvfb, display = start_xvfb(xvfb_log)
            try:
                env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": workdir, "LANG": "C.UTF-8",
                       "DISPLAY": display, "XDG_RUNTIME_DIR": workdir, "QT_QPA_PLATFORM": "xcb"}
                print("Answer to a ping after Ctrl+V, %s, medians of %d:" % (
                    "one line" if args.shape == "line" else "%d-character lines" % LINE_LENGTH, args.runs))
                for mebi in args.sizes:
                    text = paste_text(mebi, args.shape)
                    times = [answer_time(args, env, text, workdir) for _ in range(args.runs)]
                    print("  %6g Mi characters: %7.2f s  (runs: %s)" % (
                        mebi, statistics.median(times), ", ".join("%.2f" % t for t in times)))
                    sys.stdout.flush()
            finally:
                xvfb.kill()
                xvfb.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
