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
       check_scripts.py check_format WORK_DIR            scripts/check_format.sh in a copy of the tree
       check_scripts.py screenshots RELEASE_TREE ZENTAVO_EXE|- WORK_DIR
                                                         scripts/take_screenshots.py, into WORK_DIR
       check_scripts.py performance_notes SECTION TREE WORK_DIR
                                                         scripts/performance_notes.sh --short SECTION,
                                                         into a copy of docs/performance.md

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
sys.path.insert(0, os.path.join(SOURCE, "tests", "support"))
from expected_window import CLIENT_SIZE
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


def copy_of_the_tree(target):
    """The files git tracks, in a fresh repository of their own at `target`."""
    shutil.rmtree(target, ignore_errors=True)
    names = subprocess.run(["git", "ls-files", "-z"], cwd=SOURCE, check=True, capture_output=True).stdout
    for name in filter(None, names.decode().split("\0")):
        if os.path.isfile(os.path.join(SOURCE, name)):
            os.makedirs(os.path.dirname(os.path.join(target, name)), exist_ok=True)
            shutil.copy2(os.path.join(SOURCE, name), os.path.join(target, name))
    subprocess.run(["git", "init", "-q", target], check=True)
    subprocess.run(["git", "add", "-A"], cwd=target, check=True)


def check_format(work):
    """One file laid out wrong in a copy of the tree: the check names it and fails,
    --fix lays it out again and says it changed that one file, and a second --fix
    changes none."""
    tree = os.path.join(work, "tree")
    copy_of_the_tree(tree)
    script = os.path.join(tree, "scripts", "check_format.sh")
    laid_out_files = [n for n in subprocess.run(["git", "ls-files", "*.cpp", "*.h", "*.h.in"], cwd=tree, check=True,
                                                capture_output=True, text=True).stdout.split()
                      if n != "text/gb18030_table.cpp"]
    total = len(laid_out_files)
    name = sorted(n for n in laid_out_files if n.endswith(".cpp"))[0]
    path = os.path.join(tree, name)
    with open(path) as f:
        laid_out = f.read()
    # Trailing blanks on the first line that has code, which clang-format takes away.
    lines = laid_out.split("\n")
    first = next(i for i, line in enumerate(lines) if line and not line.startswith("//"))
    lines[first] += "   "
    with open(path, "w") as f:
        f.write("\n".join(lines))

    def run(*argv):
        result = subprocess.run([script] + list(argv), cwd=tree, capture_output=True, text=True)
        print(result.stdout + result.stderr)
        return result.returncode, result.stdout + result.stderr

    status, said = run()
    if status != 1 or name not in said:
        fail("the check passed a file laid out wrong, or did not name it (status %d)" % status)
    status, said = run("--fix")
    if status != 0 or "reformatted: %s\n" % name not in said or \
            "reformatted 1 of %d files" % total not in said:
        fail("--fix did not say that it changed the one file %s of %d" % (name, total))
    with open(path) as f:
        if f.read() != laid_out:
            fail("--fix did not lay %s out as it was" % name)
    status, said = run("--fix")
    if status != 0 or "reformatted 0 of %d files" % total not in said:
        fail("a second --fix did not say that it changed none")
    status, said = run()
    if status != 0:
        fail("the check fails on the tree --fix laid out")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        fail("%s is no PNG" % path)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def check_screenshots(release_tree, exe, work):
    """Each program's picture, of the window's client area, once the script has
    seen the digest in the output box."""
    pictures = os.path.join(work, "pictures")
    shutil.rmtree(pictures, ignore_errors=True)
    os.makedirs(pictures)
    front_ends = ["qt"] + (["win32"] if exe != "-" else [])
    argv = [sys.executable, "scripts/take_screenshots.py", "--release-tree", release_tree, "--output-dir", pictures,
            "--work-dir", os.path.join(work, "sessions")] + (["--windows-exe", exe] if exe != "-" else [])
    said = run_script(argv + front_ends, work)
    size = "%dx%d" % CLIENT_SIZE
    for front_end, name in [("qt", "screenshot.png"), ("win32", "screenshot-win32.png")][:len(front_ends)]:
        match_lines(r"%s: .*%s, %s, 中文 and its digest bcce109775e8e1972e9f5fcda3e12895$"
                    % (front_end, re.escape(name), size), said, 1)
        if png_size(os.path.join(pictures, name)) != CLIENT_SIZE:
            fail("%s is not a picture of the %s client area" % (name, size))


# What each section of the notes shows beside its stamp, by the shape of its lines.
BENCHMARK_ROW = r"\| \S+ \| \d+(\.\d+)? (ns|µs|ms|s) \|.*\|$"
NOTES_SHAPES = {
    "engine": [BENCHMARK_ROW, r"\| DigestText/64MiB \| .* MB/s \|"],
    "instructions": [r"[\d,]+ instructions for 1 MiB: \d+\.\d million a MiB\.$"],
    "mca": [r"znver3 +\d+ +\d+\.\d +\d+\.\d +\d+\.\d\d$", r"skylake +\d+ +\d+\.\d +\d+\.\d +\d+\.\d\d$"],
    "compilers": [r"g\+\+ +\d+\.\d million instructions per MiB digested$",
                  r"clang\+\+-16 +\d+\.\d million instructions per MiB digested$"],
    "wine": [r"native x86-64, g\+\+: +1 MiB  \d+\.\d MB/s  \(median of 1\)  [0-9a-f]{32}$",
             r"wine, i686 MinGW g\+\+: +1 MiB  \d+\.\d MB/s  \(median of 1\)  [0-9a-f]{32}$"],
    "convert": [BENCHMARK_ROW],
    "paste": [BENCHMARK_ROW, r"  BM_Paste_OneLine/ascii/16 +\d+\.\d+ s  \d+\.\d+x$"],
    "paste_answer": [r" +1 Mi characters: +\d+\.\d\d s  \(runs: \d+\.\d\d\)$",
                     r"Answer to a ping after Ctrl\+V, 55-character lines, medians of 1:$"],
    "win32_convert": [r"\| whole Convert \| \d+\.\d ms \(\d+\.\d\dx the digest alone\) \|$"],
    "win32_line_paste": [r"\| Text1 of the window, in pieces \| \d+(\.\d)? ms \|$"],
    "startup": [r"exec to first painted window, warm wineserver: median \d+ ms of 1 runs, "
                r"size of Zentavo\.exe: \d+ bytes$"],
}
STAMP = (r"Run on (\d{4}-\d\d-\d\d) at \d\d:\d\d UTC at (commit `([0-9a-f]{10})`( with changes not committed)?"
         r"|not a git checkout), on (.+) \((\d+) cores, load average \d+\.\d+ as it started\):$")


def notes_section(text, section):
    """The text before a section of the notes, the section, and the text after it."""
    begin = "<!-- performance_notes.sh %s: begin -->\n" % section
    end = "<!-- performance_notes.sh %s: end -->" % section
    if text.count(begin) != 1 or text.count(end) != 1:
        fail("the notes hold no single section %s" % section)
    head, rest = text.split(begin)
    body, tail = rest.split(end)
    return head + begin, body, end + tail


def check_performance_notes(section, tree, work):
    """One section of the notes written by a short run into a copy of them: the
    rest of the copy as it was, the section with the command that ran, the stamp
    of this run and what the command gave."""
    notes = os.path.join(work, "performance.md")
    shutil.copyfile(os.path.join(SOURCE, "docs", "performance.md"), notes)
    with open(notes, encoding="utf-8") as f:
        before = f.read()
    started = time.strftime("%Y-%m-%d", time.gmtime())
    env = dict(os.environ, ZENTAVO_BUILD_DIR=os.path.join(work, "raw"), ZENTAVO_RELEASE_TREE=tree,
               ZENTAVO_WINDOWS_TREE=tree)
    try:
        run_script(["scripts/performance_notes.sh", "--short", "--no-build", "--output", notes, section], work, env)
    finally:
        for prefix in ("prefix", "startup-prefix", "wine-timing/prefix"):
            end_wineserver(os.path.join(work, "raw", prefix))
    with open(notes, encoding="utf-8") as f:
        after = f.read()
    head, body, tail = notes_section(after, section)
    old_head, _, old_tail = notes_section(before, section)
    if (head, tail) != (old_head, old_tail):
        fail("the run changed the notes outside the section %s" % section)
    print(body)
    lines = body.strip("\n").splitlines()
    if len(lines) < 6 or lines[0] != "```sh" or lines[2] != "```" or not lines[1]:
        fail("the section does not open with the command that ran")
    stamp = re.match(STAMP, lines[4])
    if not stamp:
        fail("no stamp of the run under the command: %r" % lines[4])
    date, _, commit, _, processor, cores = stamp.groups()
    if date < started:
        fail("the stamp's date %s is before the run" % date)
    head_commit = subprocess.run(["git", "rev-parse", "--short=10", "HEAD"], cwd=SOURCE, capture_output=True,
                                 text=True).stdout.strip()
    if head_commit and commit != head_commit:
        fail("the stamp names commit %s, the checkout is at %s" % (commit, head_commit))
    with open("/proc/cpuinfo") as f:
        model = re.search(r"^model name\s*: (.*)$", f.read(), re.MULTILINE)
    if model and processor != model.group(1):
        fail("the stamp names the processor %r, the machine has %r" % (processor, model.group(1)))
    if int(cores) != len(os.sched_getaffinity(0)):
        fail("the stamp tells %s cores, the run had %d" % (cores, len(os.sched_getaffinity(0))))
    for shape in NOTES_SHAPES[section]:
        if not any(re.match(shape, line) for line in lines[5:]):
            fail("the section %s shows no line like %r" % (section, shape))


def main():
    cases = {"startup": (check_startup, 2), "wine_timing": (check_wine_timing, 1),
             "compare_compilers": (check_compare_compilers, 1), "digest_mca": (check_digest_mca, 1),
             "run": (check_run, 2), "check_format": (check_format, 1), "screenshots": (check_screenshots, 3),
             "performance_notes": (check_performance_notes, 3)}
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
