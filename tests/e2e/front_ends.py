"""What differs between the two programs the cases drive: the Qt program on
Linux and Zentavo.exe under wine.  Each front end says how its program starts
and stops, how to wait until it has caught up, which windows are its own, the
sizes of its window icon and how its captions look when drawn right."""

import json
import os
import shutil
import struct
import subprocess
import time

from failures import CaseFailure, check
from x_session import CEILING, spawn

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_SCRIPTS = os.path.join(HERE, "..", "wine")
THEMES = os.path.join(HERE, "themes")


def glyph_sets(tool_output):
    """{text: [set of ink points, ...]} from a caption tool's JSON."""
    glyphs = {}
    for entry in json.loads(tool_output):
        points = {(x, y) for y, row in enumerate(entry["rows"]) for x, c in enumerate(row) if c == "#"}
        glyphs.setdefault(entry["text"], []).append(points)
    return glyphs


class QtFrontEnd:
    """The Linux program: Qt on xcb, scaled with QT_SCALE_FACTOR."""

    name = "qt"
    icon_sizes = (16, 32, 48)
    # Keys that close the window, beside WM_DELETE_WINDOW: none without a
    # window manager, which is what binds Alt+F4 on Linux.
    close_keys = ()
    # The caption tool draws at the scale of the display alone, not Qt's own.
    references_at_any_scale = False
    # The focused box is marked by the style's focus frame, two pixels wide
    # just outside the box, measured against the frame's colour beyond it:
    # the lines' offsets from the box's left edge, and that of the colour
    # they stand out from.
    FOCUS_LINES = (-1, -2)
    FOCUS_BESIDE = -4
    # The widget class whose default font draws each kind of caption.
    CAPTION_CLASSES = {"button": "QPushButton", "frame": "QGroupBox"}
    # Colour schemes of the desktop, which Qt reads from KDE's settings: the
    # default, and the kdeglobals of others.
    THEMES = {"default": None, "dark": "dark.kdeglobals", "high contrast": "high-contrast.kdeglobals"}

    def __init__(self, args):
        self.args = args

    def theme_env(self, session, theme):
        """What the program's environment needs to start in a colour scheme."""
        scheme = self.THEMES[theme]
        if scheme is None:
            return {}
        config = os.path.join(session.workdir, "config-" + theme.replace(" ", "-"))
        os.makedirs(config, exist_ok=True)
        shutil.copyfile(os.path.join(THEMES, scheme), os.path.join(config, "kdeglobals"))
        return {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5", "QT_QPA_PLATFORMTHEME": "kde",
                "XDG_CONFIG_HOME": config}

    def text_size_env(self, session, points):
        """What the program's environment needs to start with a user
        interface font of `points` points, as KDE's font setting gives it."""
        config = os.path.join(session.workdir, "config-%gpt" % points)
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "kdeglobals"), "w") as f:
            f.write("[General]\nfont=Sans Serif,%g,-1,5,50,0,0,0,0,0\n" % points)
        return {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5", "QT_QPA_PLATFORMTHEME": "kde",
                "XDG_CONFIG_HOME": config}

    @staticmethod
    def font_pixels(points):
        """The em in pixels of a font of `points` points at 96 dots per inch,
        as Qt draws it on X: in whole pixels."""
        return round(points * 96 / 72)

    def launch(self, session, scale):
        env = dict(session.env, QT_QPA_PLATFORM="xcb")
        if scale != 1:
            env["QT_SCALE_FACTOR"] = str(scale)
        return [self.args.program], env

    def ended(self, session):
        pass

    def sync(self, session):
        # Qt answers a _NET_WM_PING only after the events queued before it.
        session.ping()

    def clipboard_mark(self, session):
        return None

    def await_clipboard(self, session, mark, holds, what):
        # Qt asks the X clipboard's owner itself, when it pastes.
        pass

    def copied_text(self, session, sentinel, sentinel_owner, mark, shows_text):
        # The program owns the clipboard itself as soon as it has copied; keys
        # typed through an input method may still be on their way, though.
        deadline = time.monotonic() + CEILING
        while True:
            text = session.get_clipboard()
            if text != sentinel or not shows_text:
                return text
            check(time.monotonic() < deadline, "nothing copied in %d s from a selection that "
                  "shows text" % CEILING)
            time.sleep(0.05)

    def own_windows(self, session):
        return ["--pid", str(session.program.pid)]

    def reference_glyphs(self, session, kind, background, texts):
        """Ink of each text drawn with the default font of the kind's widget class,
        regular and bold, from several sub-pixel starts, in the fonts the
        program was started with."""
        out = session.run([self.args.caption_tool, self.CAPTION_CLASSES[kind], background] + list(texts),
                          dict(session.env, **session.program_env))
        return glyph_sets(out)


class WineFrontEnd:
    """Zentavo.exe under wine, as on a Chinese Windows: each run in a prefix of
    its own, linked from a template made once per density."""

    name = "win32"
    # Wine hands the X server the window's big and small icons.
    icon_sizes = (16, 32)
    # Windows itself closes the active window on Alt+F4.
    close_keys = ("alt+F4",)
    # The GDI caption tool draws at the density of the prefix it runs in.
    references_at_any_scale = True
    # The focused box is marked by a line just inside its edge, measured
    # against the box's own background.
    FOCUS_LINES = (1,)
    FOCUS_BESIDE = 3
    # A registry file per density other than 96 dots per inch.
    DENSITY_SETTINGS = {2: os.path.join(HERE, "high_dpi.reg")}
    # System colours, set in the registry before the program starts.
    THEMES = {"default": None, "high contrast black": "high_contrast_black.reg"}
    # Wine's registry, which it writes as it runs: copied, not linked.
    REGISTRY_FILES = ("system.reg", "user.reg", "userdef.reg")

    def __init__(self, args):
        self.args = args
        self.prefix = None
        self.probe = None       # the clipboard probe, running in the prefix
        self.theme = "default"
        self.text_size = None   # the message font's points, where not the system's

    def theme_env(self, session, theme):
        """The program's next start is in a prefix with the theme's colours."""
        self.theme = theme
        return {}

    def text_size_env(self, session, points):
        """The program's next start is in a prefix whose message font, which
        Windows' text size sets, has `points` points."""
        self.text_size = points
        return {}

    @staticmethod
    def font_pixels(points):
        """The em in pixels of a message font of `points` points at 96 dots per
        inch, as its LOGFONT holds it: whole pixels."""
        return round(points * 96 / 72)

    def message_font_settings(self, points):
        """A registry file that gives the message font `points` points: the
        system's LOGFONT (MS Shell Dlg, regular, the GB2312 character set),
        of another height."""
        face = "MS Shell Dlg".encode("utf-16-le").ljust(64, b"\0")
        logfont = struct.pack("<5l8B", -self.font_pixels(points), 0, 0, 0, 400, 0, 0, 0, 0x86, 0, 0, 0, 0x22) + face
        path = os.path.join(self.args.wine_prefixes, "message-font-%gpt.reg" % points)
        with open(path, "w") as f:
            f.write("Windows Registry Editor Version 5.00\n\n"
                    "[HKEY_CURRENT_USER\\Control Panel\\Desktop\\WindowMetrics]\n"
                    "\"MessageFont\"=hex:%s\n" % ",".join("%02x" % byte for byte in logfont))
        return path

    def template(self, scale):
        """The prefix that runs at `scale` times 96 dots per inch in the
        current theme and text size, made if missing."""
        name = "template-%ddpi" % (96 * scale)
        extra = [self.DENSITY_SETTINGS[scale]] if scale != 1 else []
        if self.THEMES[self.theme] is not None:
            name += "-" + self.theme.replace(" ", "-")
            extra.append(os.path.join(THEMES, self.THEMES[self.theme]))
        if self.text_size is not None:
            name += "-%gpt" % self.text_size
            extra.append(self.message_font_settings(self.text_size))
        path = os.path.join(self.args.wine_prefixes, name)
        subprocess.run([os.path.join(WINE_SCRIPTS, "prefix.sh"), "--if-missing", path] + extra,
                       check=True, capture_output=True, timeout=300)
        return path

    def launch(self, session, scale):
        # A prefix of this case's own: cases run at once, each on its own X
        # server, and one wineserver serves one display only.
        self.prefix = os.path.join(session.workdir, "prefix-%dx" % scale)
        if not os.path.isdir(self.prefix):
            template = self.template(scale)
            subprocess.run(["cp", "-al", template, self.prefix], check=True, timeout=120)
            for name in self.REGISTRY_FILES:
                path = os.path.join(self.prefix, name)
                os.unlink(path)
                shutil.copy2(os.path.join(template, name), path)
        argv = [os.path.join(WINE_SCRIPTS, "run.sh"), self.prefix, self.args.program]
        # Wine's own errors only, so that a wine that dies leaves its word in the log.
        return argv, dict(session.env, WINEDEBUG="-all,err+all")

    def wineserver(self, *options):
        """Runs wineserver for this case's own prefix only."""
        subprocess.run(["bash", "-c", 'source "$0"; wine_environment "$1"; shift; wineserver "$@"',
                        os.path.join(WINE_SCRIPTS, "env.sh"), self.prefix] + list(options),
                       capture_output=True, timeout=60)

    def ended(self, session):
        if self.probe is not None:
            self.probe.stdin.close()
            session.end(self.probe)
            self.probe = None
        if self.prefix is None:
            return
        self.wineserver("-k")
        self.wineserver("-w")
        # Linked from the template, so it costs nothing to make again.
        shutil.rmtree(self.prefix, ignore_errors=True)
        self.prefix = None

    def sync(self, session):
        # Wine answers a ping when it reads X events, which may be before it has
        # handled the keys read with it; it reads them again only once idle, so
        # the answer to a second ping comes after everything sent before.
        session.ping()
        session.ping()

    def ask_probe(self, session, question):
        """The clipboard probe's answer, a line of words, to `question`."""
        if self.probe is None:
            self.probe = spawn([os.path.join(WINE_SCRIPTS, "run.sh"), self.prefix,
                                self.args.clipboard_probe], env=dict(session.env),
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=session.log("clipboard-probe.log"))
        self.probe.stdin.write(question.encode() + b"\n")
        self.probe.stdin.flush()
        answer = self.probe.stdout.readline().decode().split()
        check(answer, "the clipboard probe ended (status %s)" % self.probe.poll())
        return answer

    def clipboard_mark(self, session):
        """The Windows clipboard's sequence number, taken before a change."""
        return int(self.ask_probe(session, "seq")[0])

    def windows_clipboard(self, session):
        """(number of formats, text or None) of the Windows clipboard."""
        while True:
            answer = self.ask_probe(session, "text")
            if answer != ["busy"]:
                break
            time.sleep(0.02)
        formats, size = int(answer[0]), int(answer[1])
        text = self.probe.stdout.read(size).decode("utf-8") if size >= 0 else None
        return formats, text

    def await_change(self, session, mark, holds, what):
        """The Windows clipboard, (formats, text), once it has changed since
        `mark` and `holds` it.  The clipboard is opened only after a change,
        when wine is done with it."""
        deadline = time.monotonic() + CEILING
        formats, text = None, None
        while True:
            seq = self.clipboard_mark(session)
            if seq != mark:
                formats, text = self.windows_clipboard(session)
                if holds(formats, text):
                    return formats, text
                mark = seq
            check(time.monotonic() < deadline, "%s did not show on the Windows clipboard in %d s: "
                  "it has %s formats and the text %r" % (what, CEILING, formats,
                                                          text if text is None else text[:80]))
            time.sleep(0.02)

    def await_clipboard(self, session, mark, holds, what):
        """Waits until the Windows clipboard shows the X clipboard's last
        change, made after `mark`: wine's clipboard thread takes up each change
        in turn, so once the last one shows, every earlier one has too, and
        none lands later over what the program copies or pastes."""
        self.await_change(session, mark, holds, what)

    def copied_text(self, session, sentinel, sentinel_owner, mark, shows_text):
        # The sentinel is on the Windows side too (await_clipboard), so the copy,
        # handled by the time sync() returns (unless an input method still
        # holds the keys), has replaced it there or not at all. Wine then hands
        # the copy to the X clipboard from its own thread, a moment later: the
        # xclip holding the sentinel ends once it has.
        if shows_text:
            _, text = self.await_change(session, mark, lambda formats, got: got != sentinel,
                                        "the copy of a selection that shows text")
        else:
            _, text = self.windows_clipboard(session)
        if text == sentinel:
            return sentinel
        try:
            sentinel_owner.wait(CEILING)
        except subprocess.TimeoutExpired:
            raise CaseFailure("wine copied %r but did not take the X clipboard in %d s" % (text, CEILING))
        return session.get_clipboard()

    def own_windows(self, session):
        return ["--classname", os.path.basename(self.args.program).lower()]

    def reference_glyphs(self, session, kind, background, texts):
        """Ink of each text drawn by GDI in the system's message font, under wine
        in this case's prefix, as the program draws every caption."""
        out = session.x([os.path.join(WINE_SCRIPTS, "run.sh"), self.prefix, self.args.caption_tool,
                         background] + list(texts))
        return glyph_sets(out)


FRONT_ENDS = {front_end.name: front_end for front_end in (QtFrontEnd, WineFrontEnd)}
