"""What differs between the two programs the cases drive: the Qt program on
Linux and Zentavo.exe under wine.  Each front end says how its program starts
and stops, how to wait until it has caught up, which windows are its own, the
sizes of its window icon and how its captions look when drawn right."""

import json
import os
import shutil
import subprocess
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_SCRIPTS = os.path.join(HERE, "..", "wine")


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
    # Seconds from WM_DELETE_WINDOW to the program's end.
    close_allowance = 2.0
    # The caption tool draws at the scale of the display alone, not Qt's own.
    references_at_any_scale = False
    # The widget class whose default font draws each kind of caption.
    CAPTION_CLASSES = {"button": "QPushButton", "frame": "QGroupBox"}

    def __init__(self, args):
        self.args = args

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

    def settle_copy(self, session, sentinel_owner):
        # The program owns the clipboard itself as soon as it has copied.
        pass

    def own_windows(self, session):
        return ["--pid", str(session.program.pid)]

    def reference_glyphs(self, session, kind, background, texts):
        """Ink of each text drawn with the default font of the kind's widget class,
        regular and bold, from several sub-pixel starts."""
        out = session.x([self.args.caption_tool, self.CAPTION_CLASSES[kind], background] + list(texts),
                        timeout=30)
        return glyph_sets(out)


class WineFrontEnd:
    """Zentavo.exe under wine, as on a Chinese Windows: each run in a prefix of
    its own, linked from a template made once per density."""

    name = "win32"
    # Wine hands the X server the window's big and small icons.
    icon_sizes = (16, 32)
    # Destroying a window, wine waits up to 2 s for a window manager to
    # withdraw it; the test display has none.
    close_allowance = 5.0
    # The GDI caption tool draws at the density of the prefix it runs in.
    references_at_any_scale = True
    # A registry file per density other than 96 dots per inch.
    DENSITY_SETTINGS = {2: os.path.join(HERE, "high_dpi.reg")}
    # Wine's registry, which it writes as it runs: copied, not linked.
    REGISTRY_FILES = ("system.reg", "user.reg", "userdef.reg")

    def __init__(self, args):
        self.args = args
        self.prefix = None

    def template(self, scale):
        """The prefix that runs at `scale` times 96 dots per inch, made if missing."""
        path = os.path.join(self.args.wine_prefixes, "template-%ddpi" % (96 * scale))
        extra = [self.DENSITY_SETTINGS[scale]] if scale != 1 else []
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
        return argv, dict(session.env)

    def wineserver(self, *options):
        """Runs wineserver for this case's own prefix only."""
        subprocess.run(["bash", "-c", 'source "$0"; wine_environment "$1"; shift; wineserver "$@"',
                        os.path.join(WINE_SCRIPTS, "env.sh"), self.prefix] + list(options),
                       capture_output=True, timeout=60)

    def ended(self, session):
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

    def settle_copy(self, session, sentinel_owner, timeout=2.0):
        # Wine hands a copied text to the X clipboard from another process, a
        # moment later; the xclip holding the sentinel ends once it has. If it
        # never does, nothing was copied.
        deadline = time.monotonic() + timeout
        while sentinel_owner.poll() is None and time.monotonic() < deadline:
            time.sleep(0.02)

    def own_windows(self, session):
        return ["--classname", os.path.basename(self.args.program).lower()]

    def reference_glyphs(self, session, kind, background, texts):
        """Ink of each text drawn by GDI in the system's message font, under wine
        in this case's prefix, as the program draws every caption."""
        out = session.x([os.path.join(WINE_SCRIPTS, "run.sh"), self.prefix, self.args.caption_tool,
                         background] + list(texts), timeout=60)
        return glyph_sets(out)


FRONT_ENDS = {front_end.name: front_end for front_end in (QtFrontEnd, WineFrontEnd)}
