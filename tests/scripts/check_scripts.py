"""Short runs of the scripts the README gives, each as its user starts it, so that
one that hangs, crashes or stops saying what it measured fails a test.  What a
script prints is checked for its shape and for what must agree within the run
(the same digest from both builds, the size of the very file timed), never for
a figure: timings are the machine's.

Usage: check_scripts.py startup ZENTAVO_EXE WORK_DIR     bench/win32_startup.py, one run
       check_scripts.py wine_timing WORK_DIR             scripts/wine_timing.sh 1 1
       check_scripts.py compare_compilers WORK_DIR       scripts/compare_compilers.sh 1
       check_scripts.py digest_mca WORK_DIR              scripts/digest_mca.sh 2
       check_scripts.py run WM_PROTOCOL_TOOL WORK_DIR    scripts/run.sh, closed from outside

Each script runs in a process group of its own; the ceiling only ends a hang (a
script's run includes its builds, on a machine as busy as a test run makes it).
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
WINE = os.path.join(SOURCE, "tests", "wine")
# The end-to-end harness's private display, for run.sh's window.
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
from x_session import start_xvfb

CEILING = 1200      # seconds for a whole script run, builds included
POLL = 0.1          # seconds between looks at a state


def fail(message, log=None):
    if log:
        print(log[-6000:])
    sys.exit("FAIL: " + message)


def start(argv, log_path, env=None):
    """Starts a script with its output in a file (never a pipe: a wineserver it
    starts may outlive it and hold a pipe open)."""
    log = open(log_path, "wb")
    return subprocess.Popen(argv, cwd=SOURCE, env=env, stdin=subprocess.DEVNULL, stdout=log,
                            stderr=subprocess.STDOUT, start_new_session=True), log


def end_group(process):
    """Ends a script we started and everything left in its process group."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            return
        try:
            process.wait(10)
            return
        except subprocess.TimeoutExpired:
            continue


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8", errors="replace")


def run_script(argv, work, env=None):
    """Runs a script to its end and returns what it printed; fails if it does not
    end within the ceiling or ends with a status other than 0."""
    log_path = os.path.join(work, "output.log")
    process, log = start(argv, log_path, env)
    try:
        status = process.wait(CEILING)
    except subprocess.TimeoutExpired:
        end_group(process)
        fail("%s did not end within %d s" % (" ".join(argv), CEILING), read(log_path))
    finally:
        log.close()
    said = read(log_path)
    print(said)
    if status != 0:
        fail("%s ended with status %d" % (" ".join(argv), status))
    return said


def wineservers_of(prefix):
    """The ids of the wineserver processes that serve `prefix`."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/comm" % pid) as f:
                name = f.read().strip()
            with open("/proc/%s/environ" % pid, "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if name.startswith("wineserver") and ("WINEPREFIX=" + prefix).encode() in environ:
            found.append(int(pid))
    return found


def end_wineserver(prefix):
    """Ends a wineserver of `prefix` that a failed or killed run left behind."""
    if os.path.isdir(prefix):
        subprocess.run(["bash", "-c", 'source "$0"; wine_environment "$1"; wineserver -k', os.path.join(WINE, "env.sh"),
                        prefix], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def match_lines(pattern, said, count):
    lines = [m for m in (re.match(pattern, line) for line in said.splitlines()) if m]
    if len(lines) != count:
        fail("expected %d lines like %r, found %d" % (count, pattern, len(lines)))
    return lines


def check_startup(exe, work):
    prefix = os.path.join(work, "prefix")
    try:
        said = run_script([sys.executable, "bench/win32_startup.py", exe, "--prefix", prefix, "--runs", "1"], work)
        match_lines(r"  \d+ ms$", said, 1)
        (summary,) = match_lines(r"exec to first painted window, warm wineserver: median \d+ ms of 1 runs, "
                                 r"size of (\S+): (\d+) bytes$", said, 1)
        if summary.groups() != (os.path.basename(exe), str(os.path.getsize(exe))):
            fail("the size told is %s of %s, the file timed has %d bytes"
                 % (summary.group(2), summary.group(1), os.path.getsize(exe)))
        # The server the script keeps warm between its runs is ended with it.
        left = wineservers_of(os.path.realpath(prefix))
        if left:
            fail("the script left the wineserver of its prefix running (%s)" % left)
    finally:
        end_wineserver(prefix)


def check_wine_timing(work):
    env = dict(os.environ, ZENTAVO_BUILD_DIR=work)
    try:
        said = run_script(["scripts/wine_timing.sh", "1", "1"], work, env)
        pattern = r"(native x86-64, g\+\+|wine, i686 MinGW g\+\+): +1 MiB  \d+\.\d MB/s  \(median of 1\)  ([0-9a-f]{32})$"
        native, wine = match_lines(pattern, said, 2)
        if native.group(2) != wine.group(2):
            fail("the two builds disagree on the digest: %s natively, %s under wine" % (native.group(2), wine.group(2)))
    finally:
        end_wineserver(os.path.join(work, "prefix"))


def check_compare_compilers(work):
    env = dict(os.environ, ZENTAVO_BUILD_DIR=work)
    said = run_script(["scripts/compare_compilers.sh", "1"], work, env)
    for size in ["64B", "4KiB", "1MiB", "64MiB"]:
        for compiler in ["g++", "clang++-16"]:
            match_lines(r"%s +%s +\d+\.\d MB/s +\d+\.\d MB/s +\d\.\d{3}x$" % (size, re.escape(compiler)), said, 1)
    for compiler in ["g++", "clang++-16"]:
        (count,) = match_lines(r"%s +(\d+\.\d) million instructions per MiB digested$" % re.escape(compiler), said, 1)
        if float(count.group(1)) <= 0:
            fail("callgrind counted no instruction of %s's build" % compiler)


def check_digest_mca(work):
    env = dict(os.environ, ZENTAVO_BUILD_DIR=work)
    said = run_script(["scripts/digest_mca.sh", "2"], work, env)
    rows = [match_lines(r"%s +(\d+) +\d+\.\d +(\d+\.\d) +\d+\.\d\d$" % cpu, said, 1)[0] for cpu in ["znver3", "skylake"]]
    # Both models read the same loop: at least one instruction a step of the 64.
    if rows[0].group(1) != rows[1].group(1) or int(rows[0].group(1)) < 64:
        fail("the models were given loops of %s and %s instructions" % (rows[0].group(1), rows[1].group(1)))


def check_run(wm_tool, work):
    """Builds and starts the program as a newcomer's first command does, waits
    for its window on a display of its own, closes it as a window manager
    would, and waits for the script to end with the program."""
    xvfb, display = start_xvfb(open(os.path.join(work, "xvfb.log"), "wb"))
    runtime = tempfile.mkdtemp(prefix="runtime-", dir=work)
    os.chmod(runtime, 0o700)
    env = {key: value for key, value in os.environ.items() if key not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(DISPLAY=display, XDG_RUNTIME_DIR=runtime, ZENTAVO_BUILD_DIR=os.path.join(work, "app"))
    log_path = os.path.join(work, "output.log")
    try:
        process, log = start(["scripts/run.sh"], log_path, env)
        deadline = time.monotonic() + CEILING
        window = None
        while window is None and process.poll() is None and time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Zentavo$"], env=env,
                                   capture_output=True, text=True).stdout.split()
            window = found[0] if found else None
            time.sleep(POLL)
        if window is None:
            log.close()
            said = read(log_path)
            if process.poll() is None:
                end_group(process)
                fail("scripts/run.sh showed no window within %d s" % CEILING, said)
            fail("scripts/run.sh ended with status %d before showing a window" % process.returncode, said)
        subprocess.run([wm_tool, "close", window], env=env, check=True)
        try:
            status = process.wait(120)
        except subprocess.TimeoutExpired:
            end_group(process)
            fail("the program did not end when its window was closed", read(log_path))
        finally:
            log.close()
        print(read(log_path))
        if status != 0:
            fail("scripts/run.sh ended with status %d after the window was closed" % status)
    finally:
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(runtime, ignore_errors=True)


def main():
    cases = {"startup": (check_startup, 2), "wine_timing": (check_wine_timing, 1),
             "compare_compilers": (check_compare_compilers, 1), "digest_mca": (check_digest_mca, 1),
             "run": (check_run, 2)}
    if len(sys.argv) < 2 or sys.argv[1] not in cases or len(sys.argv) != 2 + cases[sys.argv[1]][1]:
        sys.exit(__doc__.split("\n\n")[1])
    check, _ = cases[sys.argv[1]]
    arguments = sys.argv[2:]
    work = os.path.realpath(arguments[-1])
    os.makedirs(work, exist_ok=True)
    check(*arguments[:-1], work)
    print("OK: %s" % sys.argv[1])


if __name__ == "__main__":
    main()
