"""An X session for one end-to-end case: a private Xvfb, the program on it, and
what a person does there (keys, pointer, clipboard) and sees (screenshots, OCR)."""

import contextlib
import ctypes
import json
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

from failures import CaseFailure, check
from images import Image

SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 800
# ImageMagick and tesseract compute on OpenMP threads, which spin for cores that
# a busy machine does not have: eight OCR runs at once under load took minutes
# instead of a second.  One thread each.
ONE_THREAD = {"OMP_THREAD_LIMIT": "1"}
# Every wait is for a state (a window mapped, a text served, a process gone);
# this ceiling only ends a hang, on a machine as slow and busy as it may be.
CEILING = 120
HERE = os.path.dirname(os.path.abspath(__file__))
ATSPI_PROBE = os.path.join(HERE, "atspi_probe.py")
# A line of Orca's debug log that says what it speaks, then with which voice.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'(?: ?\{[^{}]*\})?\s*$")


def die_with_us():
    """Runs in each child before exec: if this script dies without cleaning up
    (killed by a test timeout, say), the kernel ends the child too."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def spawn(argv, **kwargs):
    """Starts a process in a process group of its own, so that it and anything it
    starts can be ended together."""
    return subprocess.Popen(argv, start_new_session=True, preexec_fn=die_with_us, **kwargs)


def start_xvfb(log):
    """Starts a private Xvfb on a display number it finds free, its output to
    the file `log`, and returns it and its display (":N") once it accepts
    clients.  -noreset: by default the server resets when its last client
    leaves, and drops a client that connects meanwhile, as a program started
    just after another ended would."""
    read_fd, write_fd = os.pipe()
    xvfb = None
    try:
        xvfb = spawn(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
             "%dx%dx24" % (SCREEN_WIDTH, SCREEN_HEIGHT), "-dpi", "96", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        os.close(write_fd)
        write_fd = -1
        # Xvfb writes the display number it took once it accepts clients.
        number = b""
        deadline = time.monotonic() + CEILING
        while not number.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            check(remaining > 0, "Xvfb did not report a display in time")
            ready, _, _ = select.select([read_fd], [], [], remaining)
            if ready:
                chunk = os.read(read_fd, 64)
                check(chunk, "Xvfb ended before reporting a display")
                number += chunk
    except BaseException:
        if xvfb is not None:
            xvfb.kill()
            xvfb.wait()
        raise
    finally:
        if write_fd >= 0:
            os.close(write_fd)
        os.close(read_fd)
    return xvfb, ":" + number.decode().strip()


class Session:
    """One Xvfb, one zentavo on it, and the helpers that drive them; what differs
    between the programs (how one starts and stops, how to wait for it) comes
    from `front_end`.  Use as a context manager: leaving it ends every process
    it started, by process group.  With `start_program` false, the program is
    left for the caller to start, in the way it needs."""

    def __init__(self, args, layout, workdir, front_end, start_program=True):
        self.args, self.layout, self.workdir = args, layout, workdir
        self.front_end = front_end
        self.starts_program = start_program
        self.xvfb = None
        self.program = None
        self.helpers = []       # xclip processes serving our clipboard texts
        self.services = []      # daemons the program talks to, ended after it
        self.scratch_dirs = []  # folders outside the work folder, removed at the end
        self.logs = []
        self.window = None
        self.speech_log = None  # Orca's debug log, once it runs
        self.reader_env = None  # the environment Orca runs in, once it runs
        self.origin = None      # client area's top-left corner on the screen
        self.scale = 1          # device pixels per layout pixel
        self.program_env = {}   # what the program's start added to the session's environment
        self.sentinels = 0
        self.shots = 0
        self.env = None

    # -- start and stop

    def __enter__(self):
        try:
            self.start_xvfb()
            if self.starts_program:
                self.start_program()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, kind, error, trace):
        if kind is not None and self.xvfb is not None and self.xvfb.poll() is None:
            # The screen as the failure left it, beside the logs.
            try:
                self.grab_screen().write_png(os.path.join(self.workdir, "failed-screen.png"))
            except Exception as grab_error:  # the failure itself matters more
                print("  no screenshot of the failure: %s" % grab_error)
        self.stop()
        return False

    def log(self, name):
        f = open(os.path.join(self.workdir, name), "wb")
        self.logs.append(f)
        return f

    def start_xvfb(self):
        self.xvfb, display = start_xvfb(self.log("xvfb.log"))
        runtime = tempfile.mkdtemp(prefix="runtime-", dir=self.workdir)
        os.chmod(runtime, 0o700)
        # A clean environment: nothing from the caller's desktop may change scaling,
        # platform or input method; the front end adds its own.
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": os.environ.get("HOME", "/root"),
            "LANG": "C.UTF-8",
            "DISPLAY": display,
            "XDG_RUNTIME_DIR": runtime,
        } | ONE_THREAD

    def start_program(self, extra_env=None, scale=1):
        """Starts zentavo, with `extra_env` on top of the session's environment,
        and waits for its window, `scale` device pixels to each layout pixel."""
        self.scale = scale
        self.program_env = dict(extra_env or {})
        argv, env = self.front_end.launch(self, scale)
        self.program = spawn(
            argv, env=dict(env, **(extra_env or {})), stdin=subprocess.DEVNULL,
            stdout=self.log("zentavo.log"), stderr=subprocess.STDOUT)
        ids = self.find_windows(["--onlyvisible", "--name", "^%s$" % self.layout.title])
        check(len(ids) == 1, "expected one visible window named %s, found %r"
              % (self.layout.title, ids))
        self.window = ids[0]
        x, y, width, height = self.geometry(self.window)
        want = self.scaled(self.layout.client_size)
        check((width, height) == want, "client area is %dx%d, the layout table says %dx%d"
              % ((width, height) + want))
        self.origin = (x, y)
        # Keys go to the window under the pointer or the one with the X focus; a
        # window manager would give the new window the focus, so do as one does.
        self.x(["xdotool", "mousemove", str(x + 2), str(y + 2)])
        self.x(["xdotool", "windowfocus", "--sync", self.window])
        self.wait_painted()

    def search_windows(self, criteria):
        """The ids of the windows that match xdotool's search `criteria`, and
        what xdotool said.  A window destroyed while xdotool looks at it (wine
        makes and drops some as it starts) ends that search with BadWindow,
        which counts as finding none yet."""
        result = subprocess.run(["xdotool", "search"] + criteria, env=self.env,
                                capture_output=True, timeout=CEILING)
        ids = result.stdout.decode().split() if result.returncode == 0 else []
        return ids, result.stderr.decode(errors="replace").strip()

    def find_windows(self, criteria):
        """The ids of the windows that match `criteria`, once there is one."""
        deadline = time.monotonic() + CEILING
        while True:
            ids, said = self.search_windows(criteria)
            if ids:
                return ids
            check(time.monotonic() < deadline, "no window matched %s in %d s (%s)"
                  % (" ".join(criteria), CEILING, said))
            self.require_alive()
            time.sleep(0.05)

    def geometry(self, window):
        """A window's place on the screen: x, y, width, height.  xwininfo, since
        xdotool getwindowgeometry adds a window manager's frame offset twice."""
        info = self.x(["xwininfo", "-id", window])
        fields = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        return tuple(int(fields[f]) for f in (
            "Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def restart_program(self, extra_env=None, scale=1):
        """Ends the running zentavo, if it still runs, and starts a new one."""
        self.end(self.program)
        self.front_end.ended(self)
        self.start_program(extra_env, scale)

    def scaled(self, values):
        return tuple(v * self.scale for v in values)

    def end(self, proc):
        """Ends a process we started and everything in its process group."""
        if proc is None or proc.poll() is not None:
            return
        for sig, grace in ((signal.SIGTERM, 3), (signal.SIGKILL, 5)):
            try:
                os.killpg(proc.pid, sig)
                # A stopped process takes SIGTERM only once it runs again.
                os.killpg(proc.pid, signal.SIGCONT)
            except ProcessLookupError:
                pass
            try:
                proc.wait(grace)
                break
            except subprocess.TimeoutExpired:
                continue

    def stop(self):
        for proc in self.helpers + [self.program] + self.services:
            self.end(proc)
        self.front_end.ended(self)
        self.end(self.xvfb)
        for f in self.logs:
            f.close()
        self.logs = []
        for folder in self.scratch_dirs:
            shutil.rmtree(folder, ignore_errors=True)
        self.scratch_dirs = []

    # What a program's environment takes from a private desktop.
    DESKTOP_KEYS = ("HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "DBUS_SESSION_BUS_ADDRESS")

    def start_private_desktop(self, prefix, own_runtime=False, **extra):
        """The session's environment with a home of its own and a D-Bus session
        bus started in it, `extra` on top; with `own_runtime`, a runtime folder
        of its own too.  Daemons make their sockets below the home or the
        runtime folder, and a socket's path may not exceed 107 bytes, so both
        sit in a short folder of the system's rather than below a build tree of
        any depth."""
        home = tempfile.mkdtemp(prefix=prefix, dir="/tmp")
        self.scratch_dirs.append(home)
        env = dict(self.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"), **extra)
        if own_runtime:
            env["XDG_RUNTIME_DIR"] = os.path.join(home, "run")
            os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
        # Services the bus starts, dconf's among them, inherit its environment
        # and so keep to the fresh home.
        bus = spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=env,
                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=self.log("dbus.log"))
        self.services.append(bus)
        ready, _, _ = select.select([bus.stdout], [], [], CEILING)
        check(ready, "dbus-daemon did not report its address in time")
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        check(env["DBUS_SESSION_BUS_ADDRESS"], "dbus-daemon ended without an address")
        return env

    def start_screen_reader(self):
        """Starts Orca, speaking through speech-dispatcher (its dummy voice will
        do, as what Orca says is read from its log), on a session bus and in a
        home of this session's own; returns what the program's environment
        needs for Orca to read it."""
        # The accessibility bus and speech-dispatcher make their sockets below
        # the runtime folder.
        env = self.start_private_desktop("zentavo-sr-", own_runtime=True)
        self.reader_env = env
        self.speech_log = os.path.join(self.workdir, "orca-debug.log")
        open(self.speech_log, "w").close()
        self.services.append(spawn(["/usr/bin/python3", os.path.join(HERE, "run_orca.py"), self.speech_log],
                                   env=env, stdin=subprocess.DEVNULL, stdout=self.log("orca.log"),
                                   stderr=subprocess.STDOUT))
        self.wait_spoken(lambda said: said == "Screen reader on.", "Orca's greeting")
        return {k: env[k] for k in self.DESKTOP_KEYS + ("XDG_RUNTIME_DIR",)}

    def atspi_probe(self, *args):
        """(exit status, output) of atspi_probe.py, run on the screen
        reader's accessibility bus."""
        result = subprocess.run(["/usr/bin/python3", ATSPI_PROBE] + list(args), env=self.reader_env,
                                capture_output=True, timeout=CEILING)
        return result.returncode, result.stdout.decode("utf-8").strip()

    def accessible_windows(self):
        """The role and name of each window of the program as the screen
        reader finds them on the accessibility bus."""
        status, out = self.atspi_probe("windows")
        check(status == 0, "atspi_probe.py windows failed (%d): %s" % (status, out))
        applications = [a for a in json.loads(out) if a["pid"] == self.program.pid]
        check(len(applications) == 1, "the program is not once on the accessibility bus: %s" % out)
        return applications[0]["windows"]

    def listen_accessible(self, *kinds):
        """Starts recording the program's accessibility events of these
        kinds, as a screen reader gets them, once the listener has registered;
        returns a function that gives those heard so far, each as a dict of
        atspi_probe.py's."""
        path = os.path.join(self.workdir, "atspi-events.log")
        listener = spawn(["/usr/bin/python3", ATSPI_PROBE, "listen", path] + list(kinds), env=self.reader_env,
                         stdin=subprocess.DEVNULL, stdout=self.log("atspi-probe.log"), stderr=subprocess.STDOUT)
        self.services.append(listener)

        def lines():
            try:
                with open(path, encoding="utf-8") as f:
                    return [line for line in f if line.endswith("\n")]
            except FileNotFoundError:
                return []

        deadline = time.monotonic() + CEILING
        while not lines():
            check(listener.poll() is None, "the accessibility listener ended (status %s)" % listener.returncode)
            check(time.monotonic() < deadline, "the accessibility listener did not start in %d s" % CEILING)
            time.sleep(0.05)
        return lambda: [e for e in map(json.loads, lines()[1:]) if e["pid"] == self.program.pid]

    def spoken(self):
        """Everything Orca has said so far, in order."""
        with open(self.speech_log, encoding="utf-8", errors="replace") as f:
            return [m.group(1) for m in map(SPOKEN.search, f) if m]

    def wait_spoken(self, says, what, after=0):
        """The number of things Orca has said once it has said something, after
        the first `after` of them, for which `says` is true."""
        deadline = time.monotonic() + CEILING
        while True:
            spoken = self.spoken()
            for index in range(after, len(spoken)):
                if says(spoken[index]):
                    return index + 1
            check(time.monotonic() < deadline, "Orca did not speak %s in %d s; it said %r"
                  % (what, CEILING, spoken[after:]))
            for service in self.services:
                check(service.poll() is None, "%s ended (status %s) before Orca spoke %s"
                      % (service.args[0], service.returncode, what))
            time.sleep(0.05)

    def start_input_method(self, engine="libpinyin"):
        """Starts ibus with `engine` on a session bus and in a home of this
        session's own, and returns what the program's environment needs to
        type through it."""
        # ibus makes its sockets below the home. Sync mode: ibus's XIM
        # server, and Qt's ibus module, hand on each key before they take the
        # next; by default they ask the engine about keys in parallel, and
        # under load a Ctrl can reach the program after the key it modifies
        # (Ctrl+V comes as a plain v).
        env = self.start_private_desktop("zentavo-im-", IBUS_ENABLE_SYNC_MODE="1")
        # Preloaded, the engine stays when its candidate window shows; without
        # it ibus falls back to plain keys.
        for key in ("preload-engines", "engines-order"):
            self.run(["gsettings", "set", "org.freedesktop.ibus.general", key, "['%s']" % engine], env)
        # In the foreground, so that the process we end is the daemon itself.
        self.services.append(spawn(["ibus-daemon", "-r", "-x"], env=env, stdin=subprocess.DEVNULL,
                                   stdout=self.log("ibus.log"), stderr=subprocess.STDOUT))
        # `ibus engine NAME` fails even when it switched; `ibus engine` tells.
        deadline = time.monotonic() + CEILING
        while True:
            subprocess.run(["ibus", "engine", engine], env=env, capture_output=True, timeout=CEILING)
            current = subprocess.run(["ibus", "engine"], env=env, capture_output=True, timeout=CEILING)
            if current.stdout.decode().strip() == engine:
                break
            check(time.monotonic() < deadline, "ibus did not take up %s in time" % engine)
            time.sleep(0.1)
        # Programs that take input through XIM (wine) look for its server once,
        # as they start: ibus's X side must have announced itself by then.
        while "@server=ibus" not in self.x(["xprop", "-root", "XIM_SERVERS"]):
            check(time.monotonic() < deadline, "ibus did not offer XIM on the display in time")
            time.sleep(0.1)
        return {k: env[k] for k in self.DESKTOP_KEYS + ("IBUS_ENABLE_SYNC_MODE",)} | {
            "QT_IM_MODULE": "ibus", "XMODIFIERS": "@im=ibus"}

    # -- running X clients

    def x(self, argv, timeout=CEILING):
        """Runs an X client on this display; its output, or a failure."""
        return self.run(argv, timeout=timeout)

    def run(self, argv, env=None, timeout=CEILING):
        """Runs a tool with this session's environment, or `env`; its output, or a failure."""
        result = subprocess.run(argv, env=env or self.env, capture_output=True, timeout=timeout)
        check(result.returncode == 0, "%s failed (%d): %s"
              % (" ".join(argv), result.returncode, result.stderr.decode(errors="replace")))
        return result.stdout.decode("utf-8", errors="replace")

    def alive(self):
        return self.program.poll() is None

    def require_alive(self):
        check(self.alive(), "zentavo ended unexpectedly with status %s" % self.program.returncode)

    # -- input

    def click(self, name, button=1):
        self.click_at(*self.layout.centre(name), button=button)

    def click_at(self, x, y, button=1, repeat=1):
        """Clicks at a point of the client area, in layout pixels."""
        self.require_alive()
        self.x(["xdotool", "mousemove", str(self.origin[0] + x * self.scale),
                str(self.origin[1] + y * self.scale), "click", "--repeat", str(repeat), str(button)])

    def key(self, *keys):
        self.require_alive()
        self.x(["xdotool", "key", "--delay", "30"] + list(keys))

    @contextlib.contextmanager
    def ctrl_held(self):
        """Ctrl held down over the keys pressed inside.  Through an input method
        Ctrl may reach the program at once and a letter after it, once Ctrl is
        up again; so a case keeps it down until what the keys do has come."""
        self.x(["xdotool", "keydown", "ctrl"])
        try:
            yield
        finally:
            self.x(["xdotool", "keyup", "ctrl"])

    def type(self, text):
        self.require_alive()
        check(text.isascii(), "xdotool types only ASCII reliably; paste other text")
        self.x(["xdotool", "type", "--delay", "15", "--", text])

    # -- clipboard

    def set_clipboard(self, text, selection="clipboard", target=None):
        """Owns the clipboard with `text` (or bytes, offered as the MIME type
        `target`) through an xclip that serves it until someone else takes the
        clipboard (or the session ends), once the program can paste it; returns
        that xclip."""
        # A paste still being made (a long text, under wine) must not find the
        # new owner halfway.
        if self.program is not None and self.alive():
            self.sync()
        mark = self.front_end.clipboard_mark(self) if selection == "clipboard" else None
        proc = self.own_selection(text, selection, target)
        if selection == "clipboard":
            if target is None:
                # Wine puts CR before each LF that it takes from X.
                plain = text.replace("\r\n", "\n")
                self.front_end.await_clipboard(
                    self, mark, lambda formats, got: got is not None and got.replace("\r\n", "\n") == plain,
                    "the clipboard's new text")
            else:
                self.front_end.await_clipboard(
                    self, mark, lambda formats, got: formats > 0 and got is None, "the clipboard's %s" % target)
        return proc

    def own_selection(self, text, selection, target=None):
        """An xclip that owns `selection` with `text` and serves it."""
        err_path = os.path.join(self.workdir, "xclip-%d.log" % len(self.helpers))
        with open(err_path, "wb") as err:
            proc = spawn(
                ["xclip", "-selection", selection, "-quiet", "-i"] + (["-t", target] if target else []),
                env=self.env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=err)
        self.helpers.append(proc)
        proc.stdin.write(text.encode("utf-8") if isinstance(text, str) else text)
        proc.stdin.close()
        deadline = time.monotonic() + CEILING
        while True:
            with open(err_path, "rb") as f:
                if b"Waiting for selection requests" in f.read():
                    return proc
            check(proc.poll() is None, "xclip ended before taking the clipboard")
            check(time.monotonic() < deadline, "xclip did not take the clipboard in time")
            time.sleep(0.02)

    def empty_selection(self, selection="clipboard"):
        """Leaves `selection` with no owner at all, as on a fresh desktop: an
        xclip takes it from whoever holds it and then ends, and the X server
        drops the ownership of a client that is gone."""
        mark = self.front_end.clipboard_mark(self) if selection == "clipboard" else None
        self.end(self.own_selection("", selection))
        if selection == "clipboard":
            self.front_end.await_clipboard(self, mark, lambda formats, got: got is None,
                                           "a clipboard left with no owner")
        self.sync()

    def hang_selection(self, selection="clipboard"):
        """Leaves `selection` with an owner that never answers; returns it."""
        mark = self.front_end.clipboard_mark(self) if selection == "clipboard" else None
        proc = self.own_selection("never sent", selection)
        os.killpg(proc.pid, signal.SIGSTOP)
        if selection == "clipboard":
            # Wine asks the owner for its formats or its text, and gets neither.
            self.front_end.await_clipboard(self, mark, lambda formats, got: got is None,
                                           "a clipboard owner that never answers")
        return proc

    def set_primary(self, text):
        """Owns the primary selection, which a middle click pastes."""
        self.set_clipboard(text, selection="primary")

    def get_clipboard(self, timeout=CEILING):
        """The clipboard's text, or None while nobody serves it (an owner busy
        digesting a long text does not answer either)."""
        try:
            result = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=self.env,
                                    capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return None
        if result.returncode != 0:
            return None
        return result.stdout.decode("utf-8")

    def sync(self):
        """Returns once the program has handled every event sent to it so far."""
        self.require_alive()
        self.front_end.sync(self)

    def sync_or_exit(self):
        """Syncs with the program as sync() does and returns None, or, when the
        program has ended instead, its exit status."""
        try:
            self.sync()
            return None
        except CaseFailure:
            status = self.wait_exit()
            if status is None:
                raise
            return status

    def ping(self):
        """Sends the window a _NET_WM_PING and waits for its answer."""
        self.x([self.args.wm_tool, "ping", self.window], timeout=CEILING + 30)

    def copy_selection(self, select, shows_text=False, keys=("c",)):
        """What Ctrl+C copies after `select()` has selected something; `keys`
        are pressed with Ctrl, c last (Ctrl+A, then Ctrl+C, say).  Copying an
        empty selection leaves the clipboard alone, so a sentinel goes in
        first: if it is still there once the copy has been handled, nothing
        was selected.  Keys typed through an input method may reach the
        program after sync() returns; with `shows_text` (the screen shows the
        selection is not empty), the copy is waited for until it has come."""
        self.sentinels += 1
        sentinel = "zentavo-e2e-sentinel-%d" % self.sentinels
        owner = self.set_clipboard(sentinel)
        mark = self.front_end.clipboard_mark(self)
        select()
        if shows_text:
            with self.ctrl_held():
                self.key(*keys)
                self.sync()
                text = self.front_end.copied_text(self, sentinel, owner, mark, shows_text)
        else:
            self.key(*("ctrl+" + key for key in keys))
            self.sync()
            text = self.front_end.copied_text(self, sentinel, owner, mark, shows_text)
        check(text is not None, "nobody serves the clipboard after copying")
        return "" if text == sentinel else text

    def read_box(self, name, shows_text=False):
        """The text of a box, selected and copied out with the keyboard."""
        return self.copy_selection(lambda: self.click(name), shows_text, keys=("a", "c"))

    # -- looking

    def grab_screen(self):
        blob = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                              capture_output=True, timeout=CEILING, check=True).stdout
        return Image.from_ppm(blob)

    def grab(self):
        """The client area as it is on the screen, in device pixels."""
        return self.grab_screen().crop(self.origin[0], self.origin[1],
                                       *self.scaled(self.layout.client_size))

    def screenshot(self, label):
        """A picture of the client area, kept as PNG in the case's directory."""
        image = self.grab()
        self.shots += 1
        image.write_png(os.path.join(self.workdir, "%02d-%s.png" % (self.shots, label)))
        return image

    def wait_painted(self):
        """Waits until the client area is not blank and the same on both sides
        of a sync, after which the program has drawn all it had to draw."""
        deadline = time.monotonic() + CEILING
        last = None
        while True:
            self.sync()
            image = self.grab()
            blank = image.data == image.data[:3] * (image.width * image.height)
            if last is not None and image.data == last.data and not blank:
                return image
            last = image
            check(time.monotonic() < deadline, "the window did not finish painting in %d s" % CEILING)

    def wait_box(self, name, shows, what):
        """The inside of a box, in device pixels, once `shows(image)` holds for
        it and it stays the same across a sync: for keys that reach the
        program through an input method, on the method's own time."""
        left, top, width, height = self.scaled(self.layout.rects[name])
        deadline = time.monotonic() + CEILING
        last = None
        while True:
            self.sync()
            grabbed = self.grab().crop(left + 2, top + 2, width - 4, height - 4)
            if last is not None and grabbed.data == last.data and shows(grabbed):
                return grabbed
            last = grabbed
            check(time.monotonic() < deadline, "%s did not show %s in %d s" % (name, what, CEILING))

    def popups(self, timeout=CEILING):
        """Screen rectangles of the program's other visible windows (menus and
        dialogs), once there is at least one."""
        deadline = time.monotonic() + timeout
        while True:
            self.sync()
            ids, _ = self.search_windows(["--onlyvisible"] + self.front_end.own_windows(self))
            rects = [self.geometry(window) for window in ids if window != self.window]
            if rects:
                return rects
            check(time.monotonic() < deadline, "no menu or dialog of zentavo showed in %d s" % timeout)
            time.sleep(0.1)

    def wait_no_popups(self, timeout=30):
        """Returns once the program shows no window but its main one."""
        deadline = time.monotonic() + timeout
        while True:
            self.sync()
            ids = self.x(["xdotool", "search", "--onlyvisible"] + self.front_end.own_windows(self)).split()
            if all(window == self.window for window in ids):
                return
            check(time.monotonic() < deadline, "a menu or dialog of zentavo still shows after %d s" % timeout)
            time.sleep(0.1)

    def read_text(self, image, label, languages="chi_sim"):
        """What tesseract OCR reads in a picture (kept in the case's directory),
        with the spaces it puts between CJK characters taken out."""
        self.shots += 1
        path = os.path.join(self.workdir, "%02d-%s.png" % (self.shots, label))
        image.write_png(path)
        # Tesseract misreads glyphs of 12 pixels ("https:" as "httpsif"); at
        # twice the size it reads both programs' fonts reliably.
        enlarged = os.path.join(self.workdir, "%02d-%s-ocr.png" % (self.shots, label))
        subprocess.run(["convert", path, "-resize", "200%", enlarged], env=os.environ | ONE_THREAD,
                       check=True, timeout=CEILING)
        result = subprocess.run(["tesseract", enlarged, "-", "-l", languages, "--psm", "6"],
                                env=os.environ | ONE_THREAD, capture_output=True, timeout=CEILING)
        check(result.returncode == 0, "tesseract failed: %s" % result.stderr.decode(errors="replace"))
        text = result.stdout.decode("utf-8", errors="replace")
        print("  OCR of %s: %r" % (label, text))
        return text.replace(" ", "")

    def wait_exit(self, timeout=CEILING):
        """The program's exit status once it has ended, or None if it still
        runs after `timeout` seconds."""
        try:
            return self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            return None
