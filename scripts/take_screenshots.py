#!/usr/bin/env python3
"""Takes the screenshots of the README: each program's window with a text in its
input box and, after 转换, that text's digest in its output box.

Each program runs on an Xvfb display of its own and is driven through the X
server alone, as the end-to-end tests drive it (tests/e2e): the text goes in by
the clipboard and Ctrl+V, 转换 is clicked, and the picture is kept only once the
digest copied back out of the output box is the MD5 of the text's GB18030 bytes.

Usage: take_screenshots.py [--release-tree DIR] [--windows-exe FILE]
                           [--output-dir DIR] [--work-dir DIR] [FRONT_END...]
FRONT_END: qt (docs/screenshot.png) and win32 (docs/screenshot-win32.png, Zentavo.exe
under wine); both by default. The release tree (default build/release) gives the
Linux program and the end-to-end tests' tools, the Windows tree's Zentavo.exe
(default build/windows/app/win32/Zentavo.exe) the other program.
"""

import argparse
import hashlib
import os
import shutil
import sys

SOURCE = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
from front_ends import FRONT_ENDS  # noqa: E402
from layout import Layout  # noqa: E402
from x_session import Session  # noqa: E402

# The README's example: its bytes and digest are those it tells how to check.
TEXT = "中文"
PICTURES = {"qt": "screenshot.png", "win32": "screenshot-win32.png"}


def take(front_end, args, layout):
    workdir = os.path.join(args.work_dir, front_end)
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    with Session(args, layout, workdir, FRONT_ENDS[front_end](args)) as session:
        session.set_clipboard(TEXT)
        session.click("Text1")
        session.key("ctrl+v")
        session.click("Command1")
        # The pointer off the window, so that no button shows it hovering.
        session.x(["xdotool", "mousemove", "0", "0"])
        picture = session.wait_painted()
        shown = session.read_box("Text2")
    expected = hashlib.md5(TEXT.encode("gb18030")).hexdigest()
    if shown != expected:
        sys.exit("take_screenshots.py: %s showed %r for %s, its MD5 is %s" % (front_end, shown, TEXT, expected))
    path = os.path.join(args.output_dir, PICTURES[front_end])
    picture.write_png(path)
    print("%s: %s, %dx%d, %s and its digest %s" % (front_end, path, picture.width, picture.height, TEXT, shown))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--release-tree", default=os.path.join(SOURCE, "build", "release"))
    parser.add_argument("--windows-exe", default=os.path.join(SOURCE, "build", "windows", "app", "win32",
                                                              "Zentavo.exe"))
    parser.add_argument("--output-dir", default=os.path.join(SOURCE, "docs"))
    parser.add_argument("--work-dir", default=os.path.join(SOURCE, "build", "screenshots"))
    parser.add_argument("front_ends", nargs="*", metavar="FRONT_END", help=" or ".join(sorted(PICTURES)))
    args = parser.parse_args()
    for front_end in args.front_ends:
        if front_end not in PICTURES:
            parser.error("no front end %s" % front_end)
    tools = os.path.join(os.path.realpath(args.release_tree), "tests", "e2e")
    # What the end-to-end harness reads from its own command line.
    args.layout_tool = os.path.join(tools, "zentavo_print_layout")
    args.wm_tool = os.path.join(tools, "zentavo_wm_protocol")
    args.caption_tool = None
    args.clipboard_probe = os.path.join(tools, "clipboard_probe.exe")
    args.wine_prefixes = os.path.join(os.path.realpath(args.work_dir), "wine")
    args.work_dir = os.path.realpath(args.work_dir)
    for tool in (args.layout_tool, args.wm_tool):
        if not os.access(tool, os.X_OK):
            sys.exit("take_screenshots.py: %s is missing; build the release tree first" % tool)
    layout = Layout.from_tool(args.layout_tool)
    for front_end in args.front_ends or sorted(PICTURES):
        if front_end == "qt":
            args.program = os.path.join(os.path.realpath(args.release_tree), "app", "zentavo")
        else:
            args.program = os.path.realpath(args.windows_exe)
            if not os.path.isfile(args.clipboard_probe):
                sys.exit("take_screenshots.py: %s is missing; configure the release tree after the Windows "
                         "tree" % args.clipboard_probe)
        if not os.path.isfile(args.program):
            sys.exit("take_screenshots.py: %s is missing; build it first" % args.program)
        take(front_end, args, layout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
