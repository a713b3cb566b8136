#!/usr/bin/env python3
"""Drives the real zentavo program on a private Xvfb display, as a person would.

Every case gets its own X server and its own program.  Input goes in only
through the X server (xdotool for keys and pointer, xclip for the clipboard),
and results come out the same way: the digest is copied out of Text2 with the
keyboard and read from the clipboard, and the look is read from screenshots.
Each digest is checked against hashlib's MD5 of the bytes the text must give:
GB18030, with every line break as CR LF.
"""

import argparse
import ctypes
import hashlib
import json
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 800

# Captions and sizes as the window must show them; the layout table is checked
# against these, so a slip in the table cannot pass for the truth.
CAPTIONS = {
    "Command1": "转换",
    "Command2": "清空",
    "Command3": "退出",
    "Frame1": "输入框",
    "Frame2": "MD5加密后",
}
CLIENT_SIZE = (457, 305)
BANNER_SIZE = (456, 76)
WHITE = (0xFF, 0xFF, 0xFF)
BUTTON_FACE = (0xE0, 0xE0, 0xE0)
INK_LUMA = 128          # darker than this is ink (the caption tool uses the same)
CAPTION_MATCH = 0.97    # least ink overlap of a caption with its reference drawing


class CaseFailure(Exception):
    pass


def die_with_us():
    """Runs in each child before exec: if this script dies without cleaning up
    (killed by a test timeout, say), the kernel ends the child too."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def spawn(argv, **kwargs):
    """Starts a process in a process group of its own, so that it and anything it
    starts can be ended together."""
    return subprocess.Popen(argv, start_new_session=True, preexec_fn=die_with_us, **kwargs)


def check(condition, message):
    if not condition:
        raise CaseFailure(message)


# Python's gb18030 codec follows the 2000 edition; these are the 2022 codes of
# the characters the cases use whose codes the later editions moved.
GB18030_2022_MOVED = {
    "\ufe10": bytes.fromhex("a6d9"),  # PRESENTATION FORM FOR VERTICAL COMMA
    "\u9fb4": bytes.fromhex("fe59"),  # a CJK component, a private-use code until 2022
}


def gb18030_2022(text):
    return b"".join(GB18030_2022_MOVED.get(ch) or ch.encode("gb18030") for ch in text)


def expected_digest(text):
    """MD5 of the bytes the window must digest for a text typed or pasted as `text`."""
    crlf = text.replace("\r\n", "\n").replace("\r", "\n").replace("\n", "\r\n")
    return hashlib.md5(gb18030_2022(crlf)).hexdigest()


# ---------------------------------------------------------------- layout


class Layout:
    """The window's layout table in pixels, with each control placed in the client area."""

    def __init__(self, table):
        self.title = table["title"]
        self.client_size = (table["clientWidth"], table["clientHeight"])
        self.controls = {c["name"]: c for c in table["controls"]}
        self.rects = {}
        for name, control in self.controls.items():
            left, top = control["left"], control["top"]
            if control["parent"]:
                # A frame's children are placed from the frame's own corner.
                parent = self.controls[control["parent"]]
                left += parent["left"]
                top += parent["top"]
            self.rects[name] = (left, top, control["width"], control["height"])

    @classmethod
    def from_tool(cls, tool):
        out = subprocess.run([tool], check=True, capture_output=True, timeout=30).stdout
        return cls(json.loads(out.decode("utf-8")))

    def centre(self, name):
        left, top, width, height = self.rects[name]
        return left + width // 2, top + height // 2

    def names(self, kind):
        return [n for n, c in self.controls.items() if c["kind"] == kind]


# ---------------------------------------------------------------- images


class Image:
    """An RGB image, rows top to bottom, three bytes a pixel."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @classmethod
    def from_ppm(cls, blob):
        # P6: magic, width, height, maxval (each a whitespace-separated token,
        # '#' starting a comment), one whitespace byte, then the pixels.
        tokens, pos = [], 0
        while len(tokens) < 4:
            while blob[pos:pos + 1].isspace():
                pos += 1
            if blob[pos:pos + 1] == b"#":
                pos = blob.index(b"\n", pos) + 1
                continue
            end = pos
            while not blob[end:end + 1].isspace():
                end += 1
            tokens.append(blob[pos:end])
            pos = end
        check(tokens[0] == b"P6" and tokens[3] == b"255", "unexpected PPM header %r" % tokens)
        width, height = int(tokens[1]), int(tokens[2])
        data = blob[pos + 1:pos + 1 + width * height * 3]
        check(len(data) == width * height * 3, "short PPM data")
        return cls(width, height, data)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, left, top, width, height):
        rows = []
        for y in range(top, top + height):
            start = (y * self.width + left) * 3
            rows.append(self.data[start:start + width * 3])
        return Image(width, height, b"".join(rows))

    def pixels(self, rect):
        left, top, width, height = rect
        for y in range(top, top + height):
            for x in range(left, left + width):
                yield x, y, self.pixel(x, y)

    def write_png(self, path):
        raw = b"".join(b"\0" + self.data[y * self.width * 3:(y + 1) * self.width * 3]
                       for y in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            f.write(chunk(b"IEND", b""))


def luma(rgb):
    r, g, b = rgb
    return (299 * r + 587 * g + 114 * b) // 1000


# ---------------------------------------------------------------- session


class Session:
    """One Xvfb, one zentavo on it, and the helpers that drive them.  Use as a
    context manager: leaving it ends every process it started, by process group."""

    def __init__(self, args, layout, workdir):
        self.args, self.layout, self.workdir = args, layout, workdir
        self.xvfb = None
        self.program = None
        self.helpers = []       # xclip processes serving our clipboard texts
        self.logs = []
        self.window = None
        self.origin = None      # client area's top-left corner on the screen
        self.sentinels = 0
        self.shots = 0
        self.env = None

    # -- start and stop

    def __enter__(self):
        try:
            self.start_xvfb()
            self.start_program()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def log(self, name):
        f = open(os.path.join(self.workdir, name), "wb")
        self.logs.append(f)
        return f

    def start_xvfb(self):
        read_fd, write_fd = os.pipe()
        try:
            self.xvfb = spawn(
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                 "%dx%dx24" % (SCREEN_WIDTH, SCREEN_HEIGHT), "-dpi", "96", "-nolisten", "tcp"],
                pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stdout=self.log("xvfb.log"),
                stderr=subprocess.STDOUT)
            os.close(write_fd)
            write_fd = -1
            # Xvfb writes the display number it took once it accepts clients.
            number = b""
            deadline = time.monotonic() + 15
            while not number.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                check(remaining > 0, "Xvfb did not report a display in time")
                ready, _, _ = select.select([read_fd], [], [], remaining)
                if ready:
                    chunk = os.read(read_fd, 64)
                    check(chunk, "Xvfb ended before reporting a display")
                    number += chunk
        finally:
            if write_fd >= 0:
                os.close(write_fd)
            os.close(read_fd)
        display = ":" + number.decode().strip()
        runtime = tempfile.mkdtemp(prefix="runtime-", dir=self.workdir)
        os.chmod(runtime, 0o700)
        # A clean environment: nothing from the caller's desktop may change scaling,
        # platform or input method.
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": os.environ.get("HOME", "/root"),
            "LANG": "C.UTF-8",
            "DISPLAY": display,
            "XDG_RUNTIME_DIR": runtime,
            "QT_QPA_PLATFORM": "xcb",
        }

    def start_program(self):
        self.program = spawn(
            [self.args.program], env=self.env, stdin=subprocess.DEVNULL,
            stdout=self.log("zentavo.log"), stderr=subprocess.STDOUT)
        ids = self.x(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                      "^%s$" % self.layout.title], timeout=20).split()
        check(len(ids) == 1, "expected one visible window named %s, found %r"
              % (self.layout.title, ids))
        self.window = ids[0]
        info = self.x(["xwininfo", "-id", self.window])
        fields = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        x, y = int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"])
        size = (int(fields["Width"]), int(fields["Height"]))
        check(size == self.layout.client_size,
              "client area is %dx%d, the layout table says %dx%d" % (size + self.layout.client_size))
        self.origin = (x, y)
        # Keys go to the window under the pointer or the one with the X focus; a
        # window manager would give the new window the focus, so do as one does.
        self.x(["xdotool", "mousemove", str(x + 2), str(y + 2)])
        self.x(["xdotool", "windowfocus", "--sync", self.window])
        self.wait_painted()

    def stop(self):
        for proc in self.helpers + [self.program, self.xvfb]:
            if proc is None or proc.poll() is not None:
                continue
            for sig, grace in ((signal.SIGTERM, 3), (signal.SIGKILL, 5)):
                try:
                    os.killpg(proc.pid, sig)
                except ProcessLookupError:
                    pass
                try:
                    proc.wait(grace)
                    break
                except subprocess.TimeoutExpired:
                    continue
        for f in self.logs:
            f.close()
        self.logs = []

    # -- running X clients

    def x(self, argv, timeout=10):
        """Runs an X client on this display; its output, or a failure."""
        result = subprocess.run(argv, env=self.env, capture_output=True, timeout=timeout)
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
        """Clicks at a point of the client area."""
        self.require_alive()
        self.x(["xdotool", "mousemove", str(self.origin[0] + x), str(self.origin[1] + y),
                "click", "--repeat", str(repeat), str(button)])

    def key(self, *keys):
        self.require_alive()
        self.x(["xdotool", "key", "--delay", "30"] + list(keys))

    def type(self, text):
        self.require_alive()
        check(text.isascii(), "xdotool types only ASCII reliably; paste other text")
        self.x(["xdotool", "type", "--delay", "15", "--", text])

    # -- clipboard

    def set_clipboard(self, text, selection="clipboard"):
        """Owns the clipboard with `text` through an xclip that serves it until
        someone else takes the clipboard (or the session ends)."""
        err_path = os.path.join(self.workdir, "xclip-%d.log" % len(self.helpers))
        with open(err_path, "wb") as err:
            proc = spawn(
                ["xclip", "-selection", selection, "-quiet", "-i"], env=self.env,
                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=err)
        self.helpers.append(proc)
        proc.stdin.write(text.encode("utf-8"))
        proc.stdin.close()
        deadline = time.monotonic() + 20
        while True:
            with open(err_path, "rb") as f:
                if b"Waiting for selection requests" in f.read():
                    return
            check(proc.poll() is None, "xclip ended before taking the clipboard")
            check(time.monotonic() < deadline, "xclip did not take the clipboard in time")
            time.sleep(0.02)

    def set_primary(self, text):
        """Owns the primary selection, which a middle click pastes."""
        self.set_clipboard(text, selection="primary")

    def get_clipboard(self, timeout=30):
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
        """Returns once the program has handled every event sent to it so far:
        it answers a _NET_WM_PING only after the events queued before it."""
        self.require_alive()
        self.x([self.args.wm_tool, "ping", self.window], timeout=30)

    def copy_selection(self, select):
        """What Ctrl+C copies after `select()` has selected something.  Copying
        an empty selection leaves the clipboard alone, so a sentinel goes in
        first: if it is still there once the copy has been handled, nothing
        was selected."""
        self.sentinels += 1
        sentinel = "zentavo-e2e-sentinel-%d" % self.sentinels
        self.set_clipboard(sentinel)
        select()
        self.key("ctrl+c")
        self.sync()
        text = self.get_clipboard()
        check(text is not None, "nobody serves the clipboard after copying")
        return "" if text == sentinel else text

    def read_box(self, name):
        """The text of a box, selected and copied out with the keyboard."""
        def select_all():
            self.click(name)
            self.key("ctrl+a")
        return self.copy_selection(select_all)

    # -- looking

    def grab(self):
        blob = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                              capture_output=True, timeout=20, check=True).stdout
        screen = Image.from_ppm(blob)
        return screen.crop(self.origin[0], self.origin[1], *self.layout.client_size)

    def screenshot(self, label):
        """A picture of the client area, kept as PNG in the case's directory."""
        image = self.grab()
        self.shots += 1
        image.write_png(os.path.join(self.workdir, "%02d-%s.png" % (self.shots, label)))
        return image

    def wait_painted(self, timeout=10):
        """Waits until two grabs in a row agree and the client area is not blank."""
        deadline = time.monotonic() + timeout
        last = None
        while time.monotonic() < deadline:
            image = self.grab()
            blank = image.data == image.data[:3] * (image.width * image.height)
            if last is not None and image.data == last.data and not blank:
                return image
            last = image
            time.sleep(0.15)
        raise CaseFailure("the window did not finish painting in %ds" % timeout)

    def wait_exit(self, timeout):
        try:
            return self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            return None


# ---------------------------------------------------------------- cases


def check_digest(session, text, what):
    expected = expected_digest(text)
    got = session.read_box("Text2")
    check(got == expected, "%s: Text2 holds %r, MD5 of the GB18030/CR LF bytes is %s"
          % (what, got, expected))


def case_abc(session):
    # No click before typing: the keys must land in Text1, where focus starts.
    session.type("abc")
    session.click("Command1")
    copied = session.read_box("Text2")
    check(copied == hashlib.md5(b"abc").hexdigest(),
          "Text2 copied as %r, want the RFC 1321 digest of abc" % copied)
    check(len(copied) == 32 and "\n" not in copied and "\r" not in copied
          and "\u2029" not in copied, "digest copied with a line break or wrong length")
    session.screenshot("abc-digest")
    # The mouse selects too: a double click on the digest takes the whole word,
    # both of its wrapped lines.
    left, top, _, _ = session.layout.rects["Text2"]
    check(session.copy_selection(lambda: session.click_at(left + 20, top + 10, repeat=2))
          == copied, "double-clicking the digest in Text2 does not select all of it")


# Pasted texts: two- and four-byte GB18030 characters, full-width punctuation,
# and line breaks as LF, as CR LF and as a lone CR, each of which is one break.
PASTED_TEXTS = [
    "中文摘要，测试\n第二行：MD5 加密 😀 end",
    "中文",
    "第一行\r\n第二行\r\n",
    "甲\r乙",
]


def case_chinese_paste(session):
    for i, text in enumerate(PASTED_TEXTS):
        if i > 0:
            session.click("Text1")
            session.key("ctrl+a", "BackSpace")
        session.set_clipboard(text)
        session.key("ctrl+v")
        session.key("Tab", "space")  # Tab from Text1 reaches 转换; Space presses it
        check_digest(session, text, "pasted %r" % text)
        if i == 0:
            session.screenshot("chinese")


# Two-byte Chinese, the euro sign (one byte in GBK, two here), an emoji (four
# bytes) and two characters whose codes the 2022 edition changed.
EDITION_2022_TEXT = "中文 € 😀 \ufe10\u9fb4"


def case_gb18030_2022_paste(session):
    older = hashlib.md5(EDITION_2022_TEXT.encode("gb18030")).hexdigest()
    check(expected_digest(EDITION_2022_TEXT) != older, "the text does not tell the editions apart")
    session.set_clipboard(EDITION_2022_TEXT)
    session.key("ctrl+v")
    session.click("Command1")
    check_digest(session, EDITION_2022_TEXT, "pasted %r" % EDITION_2022_TEXT)


# Typed inputs: the keys, as ("type", text) or ("key", keysym) steps, and the
# text they must give.  Enter, and Shift+Enter, which some boxes keep as a line
# separator of their own, each become CR LF; spaces and breaks are not trimmed.
TYPED_INPUTS = [
    ([("type", "first line"), ("key", "Return"), ("type", "second line")],
     "first line\nsecond line"),
    ([("type", "a"), ("key", "shift+Return"), ("type", "b"), ("key", "Return")], "a\nb\n"),
    ([("type", "  "), ("key", "Return"), ("type", " ")], "  \n "),
    ([("key", "Return")], "\n"),
]


def case_two_lines(session):
    for steps, text in TYPED_INPUTS:
        session.click("Text1")
        session.key("ctrl+a", "BackSpace")
        for action, value in steps:
            session.type(value) if action == "type" else session.key(value)
        session.click("Command1")
        check_digest(session, text, "typed %r" % text)


def case_empty_keeps_digest(session):
    session.type("abc")
    session.click("Command1")
    check_digest(session, "abc", "first conversion")
    session.click("Text1")
    session.key("ctrl+a", "BackSpace")
    check(session.read_box("Text1") == "", "Text1 not empty after select-all and BackSpace")
    session.click("Command1")
    check_digest(session, "abc", "converting an empty Text1")


def case_text2_read_only(session):
    session.type("abc")
    session.click("Command1")
    check_digest(session, "abc", "before typing into Text2")
    session.set_clipboard("pasted")
    session.set_primary("primary")
    session.click("Text2")
    session.type("xyz")
    session.key("End", "Return", "BackSpace", "Home", "Delete", "ctrl+v", "shift+Insert",
                "ctrl+a", "ctrl+x", "Delete", "ctrl+z", "ctrl+shift+z")
    # X's own paste: the middle button drops the primary selection in.
    session.click("Text2", button=2)
    check_digest(session, "abc", "after typing and pasting into Text2")
    check(session.read_box("Text1") == "abc", "Text1 changed by typing into Text2")


def case_clear(session):
    session.type("abc")
    session.click("Command1")
    check_digest(session, "abc", "before 清空")
    session.click("Command2")
    check(session.read_box("Text1") == "", "Text1 not empty after 清空")
    check(session.read_box("Text2") == "", "Text2 not empty after 清空")
    session.screenshot("cleared")


def case_tab_order(session):
    """Where the focus is after n Tabs from Text1, seen through what Space does:
    in Text1 it types a space, on 转换 it converts, on 清空 it clears both boxes,
    on 退出 it ends the program, in Text2 it is refused.  Before each probe Text1
    holds "abc" and Text2 the digest of "zzz", so every outcome looks different."""

    def prepare():
        session.click("Text1")
        session.key("ctrl+a")
        session.type("zzz")
        session.click("Command1")
        check_digest(session, "zzz", "preparing the tab probe")
        session.click("Text1")
        session.key("ctrl+a")
        session.type("abc")

    def probe(tabs):
        prepare()
        session.key(*(["Tab"] * tabs + ["space"]))

    def boxes():
        return session.read_box("Text1"), session.read_box("Text2")

    zzz, abc = expected_digest("zzz"), expected_digest("abc")
    # Text1 -> 转换 -> 清空 -> 退出 -> Text2 -> Text1; 退出 comes last as it ends the run.
    probe(0)
    check(boxes() == ("abc ", zzz), "Space with the focus in Text1 did not type there")
    probe(1)
    check(boxes() == ("abc", abc), "1 Tab from Text1 did not reach 转换")
    probe(2)
    check(boxes() == ("", ""), "2 Tabs from Text1 did not reach 清空")
    probe(4)
    text1, text2 = boxes()
    check((text1, text2) == ("abc", zzz), "4 Tabs from Text1 did not reach Text2 "
          "(Text1 %r, Text2 %r)" % (text1, text2))
    probe(5)
    text1, text2 = boxes()
    check(text2 == zzz and "\t" not in text1 and text1.replace(" ", "") == "abc"
          and text1.count(" ") == 1,
          "5 Tabs from Text1 did not come back to Text1 (Text1 %r)" % text1)
    probe(3)
    status = session.wait_exit(2)
    check(status == 0, "3 Tabs from Text1 and Space did not end the program through 退出 "
          "(status %s)" % status)


def check_ends_cleanly(session, started, limit, what):
    """zentavo, told to end at `started`, is gone within `limit` seconds with status 0."""
    status = session.wait_exit(limit)
    elapsed = time.monotonic() - started
    check(status is not None, "zentavo still runs %g s after %s" % (limit, what))
    check(status == 0, "%s ended zentavo with status %s" % (what, status))
    print("  %s to exit: %.0f ms" % (what, elapsed * 1000))


def case_exit(session):
    session.type("abc")
    session.click("Command1")
    check_digest(session, "abc", "before 退出")
    pressed = time.monotonic()
    session.click("Command3")
    check_ends_cleanly(session, pressed, 1.0, "退出")


def case_window_close(session):
    sent = time.monotonic()
    session.x([session.args.wm_tool, "close", session.window])
    check_ends_cleanly(session, sent, 2.0, "WM_DELETE_WINDOW")


def big_text(size):
    """About `size` characters in lines of 80, with some Chinese in every tenth line."""
    lines, total, i = [], 0, 0
    while total < size:
        if i % 10 == 9:
            line = ("%07d 中文行，" % i) + "摘要" * 30
        else:
            line = ("%07d " % i) + "abcdefghijklmnopqrstuvwxyz0123456789" * 2 + "ABCDEFGHI"
        lines.append(line)
        total += len(line) + 1
        i += 1
    return "\n".join(lines)


def case_big_paste(session):
    text = big_text(4 * 1024 * 1024)
    session.set_clipboard(text)
    started = time.monotonic()
    session.key("ctrl+v")
    session.click("Command1")
    expected = expected_digest(text)
    got = session.read_box("Text2")
    elapsed = time.monotonic() - started
    check(got == expected, "4 MiB paste: Text2 holds %r, want %s" % (got[:64], expected))
    print("  4 MiB paste + 转换 + copy-out: %.1f s" % elapsed)
    session.screenshot("big-digest")
    # The window still answers: 清空 empties both boxes.
    session.click("Command2")
    check(session.read_box("Text2") == "", "Text2 not empty after 清空 following the big paste")
    check(session.read_box("Text1") == "", "Text1 not empty after 清空")


def ink(image, rect):
    return {(x, y) for x, y, rgb in image.pixels(rect) if luma(rgb) < INK_LUMA}


def best_overlap(found, glyphs):
    """The best intersection-over-union of the glyph ink `glyphs` (a set of points
    from (0, 0)) with the ink `found`, over every shift of one onto the other."""
    if not found or not glyphs:
        return 0.0
    fx, fy = [p[0] for p in found], [p[1] for p in found]
    gx, gy = [p[0] for p in glyphs], [p[1] for p in glyphs]
    best = 0.0
    # Shifts that line the top-left corners of the two bounding boxes up to
    # within two pixels.
    for dx in range(min(fx) - min(gx) - 2, min(fx) - min(gx) + 3):
        for dy in range(min(fy) - min(gy) - 2, min(fy) - min(gy) + 3):
            common = sum(1 for x, y in glyphs if (x + dx, y + dy) in found)
            best = max(best, common / (len(found) + len(glyphs) - common))
    return best


def reference_glyphs(session, widget_class, background, texts):
    """Ink of each text drawn with the default font of `widget_class` on this display,
    regular and bold, from several sub-pixel starts: {text: [points, ...]}."""
    out = session.x([session.args.caption_tool, widget_class, background] + list(texts), timeout=30)
    glyphs = {}
    for entry in json.loads(out):
        points = {(x, y) for y, row in enumerate(entry["rows"]) for x, c in enumerate(row) if c == "#"}
        glyphs.setdefault(entry["text"], []).append(points)
    return glyphs


def check_captions(session, image):
    """Each caption's ink in the screenshot has the shape of its text drawn in the
    toolkit's font: a wrong, missing or unrenderable (boxes for missing glyphs)
    caption does not."""
    layout = session.layout
    areas = {}
    for name in layout.names("button"):
        left, top, width, height = layout.rects[name]
        areas[name] = ("QPushButton", "E0E0E0", (left + 2, top + 2, width - 4, height - 4))
    for name in layout.names("frame"):
        left, top, width, _ = layout.rects[name]
        # Above the text box, which starts 24 pixels below the frame's top.
        areas[name] = ("QGroupBox", "FFFFFF", (left + 1, top, width - 2, 23))
    for widget_class, background in {(a[0], a[1]) for a in areas.values()}:
        names = [n for n, a in areas.items() if a[:2] == (widget_class, background)]
        glyphs = reference_glyphs(session, widget_class, background, [CAPTIONS[n] for n in names])
        for name in names:
            found = ink(image, areas[name][2])
            score = max(best_overlap(found, g) for g in glyphs[CAPTIONS[name]])
            print("  caption %s %s: overlap %.2f" % (name, CAPTIONS[name], score))
            check(score >= CAPTION_MATCH, "%s does not show the caption %s (overlap %.2f, %d ink pixels)"
                  % (name, CAPTIONS[name], score, len(found)))


def case_screenshot(session):
    image = session.screenshot("opened")
    layout = session.layout

    # Centred on the screen, to the pixel that rounding allows.
    x, y = session.origin
    width, height = layout.client_size
    check(abs(2 * x + width - SCREEN_WIDTH) <= 1 and abs(2 * y + height - SCREEN_HEIGHT) <= 1,
          "window at %d,%d is not centred on the %dx%d screen" % (x, y, SCREEN_WIDTH, SCREEN_HEIGHT))

    # The window carries an icon, in the sizes a window manager shows.
    icons = session.x(["xprop", "-id", session.window, "_NET_WM_ICON"])
    for size in (16, 32, 48):
        check("Icon (%d x %d)" % (size, size) in icons, "no %d-pixel window icon" % size)
    if session.args.save_screenshot:
        image.write_png(session.args.save_screenshot)

    # Nothing but the window's own white where no control is.
    covered = set()
    for rect in layout.rects.values():
        left, top, width, height = rect
        for y in range(top, top + height):
            for x in range(left, left + width):
                covered.add((x, y))
    stray = [(x, y, rgb) for x, y, rgb in image.pixels((0, 0) + layout.client_size)
             if (x, y) not in covered and rgb != WHITE]
    check(not stray, "%d pixels outside every control are not white, first %r"
          % (len(stray), stray[:5]))

    # The banner fills its rectangle: its pixels reach every edge of 456 x 76 at (0, 0).
    inked = [(x, y) for x, y, rgb in image.pixels((0, 0, BANNER_SIZE[0] + 1, BANNER_SIZE[1] + 4))
             if rgb != WHITE]
    xs, ys = [p[0] for p in inked], [p[1] for p in inked]
    check(inked and (min(xs), min(ys), max(xs), max(ys)) == (0, 0, BANNER_SIZE[0] - 1, BANNER_SIZE[1] - 1),
          "banner drawn over %r, want (0, 0, 455, 75)" % ((min(xs), min(ys), max(xs), max(ys)),)
          if inked else "no banner drawn")

    check_captions(session, image)

    # Each button, box and frame draws its own edges, so its place is seen to
    # the pixel: the edges are drawn and the white around them is untouched.
    # Left out are a frame's top edge, where its caption may sit, and a button's
    # lit top and left edges, which may be as light as the window.
    for name in layout.names("button") + layout.names("textbox") + layout.names("frame"):
        kind = layout.controls[name]["kind"]
        left, top, width, height = layout.rects[name]
        right, bottom = left + width - 1, top + height - 1
        edges = {"left": (left, top + 24, 1, height - 24) if kind == "frame" else (left, top, 1, height),
                 "right": (right, top + 24, 1, height - 24) if kind == "frame" else (right, top, 1, height),
                 "bottom": (left, bottom, width, 1)}
        if kind == "textbox":
            edges["top"] = (left, top, width, 1)
        if kind == "button":
            del edges["left"]
        for edge, rect in edges.items():
            pixels = [rgb for _, _, rgb in image.pixels(rect)]
            drawn = sum(1 for rgb in pixels if rgb != WHITE)
            check(drawn >= 0.9 * len(pixels), "%s: its %s edge is not drawn (%d of %d pixels)"
                  % (name, edge, drawn, len(pixels)))
        if kind == "textbox":
            # Around a box lies its frame's white inside.
            ring = [(x, y) for x in range(left - 1, right + 2) for y in (top - 1, bottom + 1)]
            ring += [(x, y) for y in range(top, bottom + 1) for x in (left - 1, right + 1)]
            stray = [(x, y) for x, y in ring if image.pixel(x, y) != WHITE]
            check(not stray, "%s: drawn outside its place, at %r" % (name, stray[:5]))

    for name in layout.names("button"):
        left, top, width, height = layout.rects[name]
        # The margin: a ring 3 to 6 pixels inside the button, clear of border and caption.
        ring = [rgb for x, y, rgb in image.pixels((left + 3, top + 3, width - 6, height - 6))
                if x < left + 7 or x >= left + width - 7 or y < top + 6 or y >= top + height - 6]
        face = sum(1 for rgb in ring if rgb == BUTTON_FACE)
        check(face >= 0.9 * len(ring), "%s: only %d of %d margin pixels are E0E0E0"
              % (name, face, len(ring)))
        # The caption: dark pixels inside the button's middle.
        ink = sum(1 for _, _, rgb in image.pixels((left + 8, top + 5, width - 16, height - 10))
                  if luma(rgb) < INK_LUMA)
        check(ink >= 30, "%s: no caption drawn (%d dark pixels)" % (name, ink))

    for name in layout.names("frame"):
        left, top, width, height = layout.rects[name]
        # The caption sits above the text box, which starts 24 pixels down.
        ink = sum(1 for _, _, rgb in image.pixels((left + 2, top, width - 4, 22)) if luma(rgb) < INK_LUMA)
        check(ink >= 40, "%s: no caption drawn (%d dark pixels)" % (name, ink))

    # Both boxes start empty: nothing dark in their inner parts except a cursor.
    for name in ("Text1", "Text2"):
        left, top, width, height = layout.rects[name]
        ink = sum(1 for _, _, rgb in image.pixels((left + 12, top + 20, width - 40, height - 30))
                  if luma(rgb) < INK_LUMA)
        check(ink == 0, "%s: %d dark pixels in a box that should be empty" % (name, ink))


CASES = {
    "screenshot": case_screenshot,
    "abc": case_abc,
    "chinese_paste": case_chinese_paste,
    "gb18030_2022_paste": case_gb18030_2022_paste,
    "two_lines": case_two_lines,
    "empty_keeps_digest": case_empty_keeps_digest,
    "text2_read_only": case_text2_read_only,
    "clear": case_clear,
    "tab_order": case_tab_order,
    "exit": case_exit,
    "window_close": case_window_close,
    "big_paste": case_big_paste,
}


def check_layout(layout):
    check(layout.client_size == CLIENT_SIZE, "layout table gives a client area of %dx%d, want %dx%d"
          % (layout.client_size + CLIENT_SIZE))
    check(layout.rects["Image1"] == (0, 0) + BANNER_SIZE,
          "layout table puts the banner at %r" % (layout.rects["Image1"],))
    for name, caption in CAPTIONS.items():
        check(layout.controls[name]["caption"] == caption,
              "layout table gives %s the caption %r, want %r"
              % (name, layout.controls[name]["caption"], caption))


def run_case(name, args, layout):
    workdir = os.path.join(args.workdir, name)
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    started = time.monotonic()
    try:
        with Session(args, layout, workdir) as session:
            CASES[name](session)
            if name not in ("exit", "window_close", "tab_order"):
                session.require_alive()
                session.screenshot("end")
    except Exception as error:  # report every kind of failure as this case's
        print("FAIL %s (%.1f s): %s" % (name, time.monotonic() - started, error))
        if not isinstance(error, CaseFailure):
            traceback.print_exc()
        print("  logs and screenshots in %s" % workdir)
        return False
    print("ok   %s (%.1f s)" % (name, time.monotonic() - started))
    return True


def main():
    # A test runner's SIGTERM ends the run through the cleanup in every Session.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the zentavo binary")
    parser.add_argument("--layout-tool", required=True, help="prints the layout table as JSON")
    parser.add_argument("--wm-tool", required=True,
                        help="sends a window WM_DELETE_WINDOW or _NET_WM_PING")
    parser.add_argument("--caption-tool", required=True, help="draws caption texts as a widget would")
    parser.add_argument("--workdir", default=os.getcwd(), help="where logs and screenshots go")
    parser.add_argument("--save-screenshot", help="also write the opened window's PNG here")
    parser.add_argument("cases", nargs="*", help="cases to run (default: all): %s" % ", ".join(CASES))
    args = parser.parse_args()
    for case in args.cases:
        if case not in CASES:
            parser.error("unknown case %s" % case)
    layout = Layout.from_tool(args.layout_tool)
    check_layout(layout)
    results = [run_case(name, args, layout) for name in (args.cases or CASES)]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
