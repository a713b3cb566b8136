#!/usr/bin/env python3
"""Drives the real zentavo program on a private Xvfb display, as a person would.

Every case gets its own X server and its own program, the Qt program on Linux
or Zentavo.exe under wine (--front-end); each case is written once for both.  Input goes in only
through the X server (xdotool for keys and pointer, xclip for the clipboard),
and results come out the same way: the digest is copied out of Text2 with the
keyboard and read from the clipboard, and the look is read from screenshots.
Under wine, a probe in the case's prefix also tells when wine has taken up a
change of the X clipboard, which it does from a thread of its own, later.
Every wait is for a state, with a ceiling that only ends a hang.
Each digest is checked against hashlib's MD5 of the bytes the text must give:
GB18030, with every line break as CR LF.
"""

import argparse
import base64
import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import traceback

from failures import CaseFailure, check
from front_ends import FRONT_ENDS
from images import (INK_LUMA, Image, best_overlap, contrast_ratio, decode_picture, ink, luma,
                    mean_difference, text_contrast)
from layout import Layout
from x_session import CEILING, SCREEN_HEIGHT, SCREEN_WIDTH, Session

# Captions, sizes and colours as the window must show them; the layout table is
# checked against these, so a slip in the table cannot pass for the truth.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from expected_window import (BANNER_SIZE, BUTTON_FACE, CAPTIONS, CLIENT_SIZE, CREDIT_LINES, NAMES, TITLE,  # noqa: E402
                             WHITE)

CAPTION_MATCH = 0.97    # least ink overlap of a caption with its reference drawing


# Python's gb18030 codec follows the 2000 edition; these are the 2022 codes of
# the characters the cases use whose codes the later editions moved.
GB18030_2022_MOVED = {
    "\ufe10": bytes.fromhex("a6d9"),  # PRESENTATION FORM FOR VERTICAL COMMA
    "\u9fb4": bytes.fromhex("fe59"),  # a CJK component, a private-use code until 2022
}


def gb18030_2022(text):
    # The codec takes the runs between moved characters whole: a text of
    # hundreds of megabytes, character by character, would take many gigabytes.
    runs = re.split("(%s)" % "|".join(map(re.escape, GB18030_2022_MOVED)), text)
    return b"".join(GB18030_2022_MOVED.get(run) or run.encode("gb18030") for run in runs)


def hex_rgb(rgb):
    """A colour as the caption tools take it: RRGGBB."""
    return "%02X%02X%02X" % rgb


def expected_digest(text):
    """MD5 of the bytes the window must digest for a text typed or pasted as `text`."""
    crlf = text.replace("\r\n", "\n").replace("\r", "\n").replace("\n", "\r\n")
    return hashlib.md5(gb18030_2022(crlf)).hexdigest()


def wait_for(holds, what):
    """Returns once `holds()` is true, within the ceiling that only ends a hang;
    `what` is what is waited for, or a function that says it as things stand."""
    deadline = time.monotonic() + CEILING
    while not holds():
        check(time.monotonic() < deadline, "waited %d s for %s" % (CEILING, what() if callable(what) else what))
        time.sleep(0.05)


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


def png_bytes(image, workdir):
    path = os.path.join(workdir, "clipboard.png")
    image.write_png(path)
    with open(path, "rb") as f:
        return f.read()


def paste_into_text1(session, how):
    if how == "middle":
        session.click("Text1", button=2)
    else:
        session.key(how)


# Pastes that find no text: (what the clipboard or primary selection holds, how
# the paste is made).  A paste with nothing to take must change nothing.
EMPTY_PASTES = [
    ("clipboard", "nothing", "ctrl+v"),
    ("clipboard", "nothing", "shift+Insert"),
    ("primary", "nothing", "middle"),
    ("clipboard", "an owner that never answers", "ctrl+v"),
    ("primary", "an owner that never answers", "middle"),
    ("clipboard", "only an image", "ctrl+v"),
]


def case_paste_nothing(session):
    picture = png_bytes(Image(4, 4, bytes([0x20, 0x80, 0xE0]) * 16), session.workdir)
    failures = []
    for selection, holds, how in EMPTY_PASTES:
        what = "%s with %s in the %s" % (how, holds, selection)
        if not session.alive():
            session.restart_program()
        session.click("Text1")
        session.key("ctrl+a", "BackSpace")
        session.type("abc")
        owner = None
        if holds == "nothing":
            session.empty_selection(selection)
        elif holds == "only an image":
            owner = session.set_clipboard(picture, selection, target="image/png")
        else:
            owner = session.hang_selection(selection)
        paste_into_text1(session, how)
        try:
            # The toolkit gives up on a silent owner after a few seconds.
            session.sync()
            text = session.read_box("Text1")
            check(text == "abc", "Text1 holds %r, want abc" % text)
            print("  %s: Text1 kept abc" % what)
        except CaseFailure as error:
            failures.append("%s: %s" % (what, error))
            print("  %s: %s" % (what, error))
        session.end(owner)
    check(not failures, "; ".join(failures))


def case_context_menu(session):
    # The toolkit's own menu of each box, for a selection in it, is Chinese.
    session.type("abc")
    session.click("Command1")
    for box in ("Text1", "Text2"):
        session.click(box)
        session.key("ctrl+a")
        session.click(box, button=3)
        (left, top, width, height), = session.popups()
        text = session.read_text(session.grab_screen().crop(left, top, width, height), "menu-" + box)
        for caption in ("复制", "全选"):
            check(caption in text, "the context menu of %s has no %s (OCR read %r)" % (box, caption, text))
        session.key("Escape")


def case_clear(session):
    session.type("abc")
    session.click("Command1")
    check_digest(session, "abc", "before 清空")
    session.click("Command2")
    check(session.read_box("Text1") == "", "Text1 not empty after 清空")
    check(session.read_box("Text2") == "", "Text2 not empty after 清空")
    session.screenshot("cleared")


# The Tab cycle, probed: (Tabs from Text1, key pressed there, where the focus
# must be).  Space, Enter and the keypad's Enter each press a focused button and
# type into a focused Text1; Text2 refuses them all.  Escape, in either box,
# types nothing and ends nothing: the window has no Cancel to press.
KEY_TEXT = {"space": " ", "Return": "\n", "KP_Enter": "\n", "Escape": ""}
PRESSING_KEYS = ("space", "Return", "KP_Enter")
TAB_PROBES = [(0, key, "Text1") for key in KEY_TEXT] + [
    (tabs, key, place) for tabs, place in ((1, "转换"), (2, "清空"), (4, "Text2"), (5, "Text1"), (3, "退出"))
    for key in PRESSING_KEYS] + [(4, "Escape", "Text2")]


def case_tab_order(session):
    """Where the focus is after n Tabs from Text1, seen through what a key does:
    in Text1 it types, on 转换 it converts, on 清空 it clears both boxes, on 退出
    it ends the program, in Text2 it is refused.  Before each probe Text1 holds
    "abc" and Text2 the digest of "zzz", so every outcome looks different."""

    def prepare():
        session.click("Text1")
        session.key("ctrl+a")
        session.type("zzz")
        session.click("Command1")
        check_digest(session, "zzz", "preparing the tab probe")
        session.click("Text1")
        session.key("ctrl+a")
        session.type("abc")

    def probe(tabs, key, place):
        what = "%d Tabs from Text1 and %s" % (tabs, key)
        prepare()
        session.key(*(["Tab"] * tabs + [key]))
        if place == "退出":
            status = session.wait_exit()
            check(status == 0, "%s did not end the program through 退出 (status %s)" % (what, status))
            return
        status = session.sync_or_exit()
        check(status is None, "%s ended the program (status %s)" % (what, status))
        text1, text2 = session.read_box("Text1"), session.read_box("Text2")
        typed = KEY_TEXT[key]
        want = {"转换": (text1, text2) == ("abc", abc),
                "清空": (text1, text2) == ("", ""),
                "Text2": (text1, text2) == ("abc", zzz),
                # Where in Text1 the key lands depends on the cursor, not on the order.
                "Text1": (text2 == zzz and "\t" not in text1 and text1.count(typed) == 1
                          and text1.replace(typed, "") == "abc") if typed else (text1, text2) == ("abc", zzz)}
        check(want[place], "%s did not reach %s (Text1 %r, Text2 %r)" % (what, place, text1, text2))

    zzz, abc = expected_digest("zzz"), expected_digest("abc")
    failures = []
    for row in TAB_PROBES:
        if not session.alive():
            session.restart_program()
        try:
            probe(*row)
        except CaseFailure as error:
            failures.append(str(error))
            print("  " + str(error))
    check(not failures, "; ".join(failures))


def check_ends_cleanly(session, started, what):
    """zentavo, told to end at `started`, ends with status 0.  How long it
    takes is printed, not checked: a busy machine may take its time."""
    status = session.wait_exit()
    elapsed = time.monotonic() - started
    check(status is not None, "zentavo still runs %d s after %s" % (CEILING, what))
    check(status == 0, "%s ended zentavo with status %s" % (what, status))
    print("  %s to exit: %.0f ms" % (what, elapsed * 1000))


def case_exit(session):
    session.type("abc")
    session.click("Command1")
    check_digest(session, "abc", "before 退出")
    pressed = time.monotonic()
    session.click("Command3")
    check_ends_cleanly(session, pressed, "退出")


def case_window_close(session):
    """The window's own ways to close: the title bar's close button, which a
    window manager sends as WM_DELETE_WINDOW, and the front end's keys."""
    closings = [("WM_DELETE_WINDOW", lambda: session.x([session.args.wm_tool, "close", session.window]))]
    closings += [(keys, lambda keys=keys: session.key(keys)) for keys in session.front_end.close_keys]
    for i, (what, close) in enumerate(closings):
        if i > 0:
            session.restart_program()
        sent = time.monotonic()
        close()
        check_ends_cleanly(session, sent, what)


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


# One line of 4 MiB without a break opportunity in it, as a base64 blob is.
LONG_LINE = ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/" * (1 << 16))[:4 << 20]


def case_long_line(session):
    """A long line with no break opportunity pastes, shows and takes typing
    as short lines do: the box holds it whole, keys typed at its end land
    there, 转换 gives its digest, and a clipboard that offers it only as
    text/plain;charset=utf-8 pastes it too."""
    session.set_clipboard(LONG_LINE)
    session.click("Text1")
    session.key("ctrl+v")
    check(session.read_box("Text1") == LONG_LINE, "Text1 does not hold the 4 MiB line pasted into it")
    session.screenshot("long-line")
    session.key("ctrl+End")
    session.type("xyz")
    session.click("Command1")
    check_digest(session, LONG_LINE + "xyz", "the 4 MiB line with xyz typed at its end")

    session.click("Command2")
    session.set_clipboard(LONG_LINE.encode("utf-8"), target="text/plain;charset=utf-8")
    session.click("Text1")
    session.key("ctrl+v")
    check(session.read_box("Text1") == LONG_LINE,
          "Text1 does not hold the line offered only as text/plain;charset=utf-8")


# Ways a long text can come into the input box of Zentavo.exe, whose limit is
# the layout table's inputBoxLimit: (what is pasted, how), each one unit more
# than fits beside the "abc" typed first.  The line breaks are the text of
# 24 Mi breaks that, before the limit, ended the program on 转换 for want of
# memory.
OVERFULL_PASTES = [
    ("letters", "ctrl+v"),
    ("letters", "shift+Insert"),
    ("line breaks", "ctrl+v"),
]


def overfull_text(kind, limit):
    if kind == "line breaks":
        # The clipboard gives each LF to wine's box as CR LF, two units.
        return "\n" * (24 << 20)
    return "x" * (limit - len("abc") + 1)


def case_input_box_full(session):
    limit = session.layout.input_box_limit
    session.type("abc")
    for kind, how in OVERFULL_PASTES:
        what = "%s %s" % (kind, how)
        session.set_clipboard(overfull_text(kind, limit))
        session.click("Text1")
        session.key("ctrl+End")
        session.key(how)
        # The refusal is a message box of the program's own, over the window.
        (left, top, width, height), = session.popups(timeout=120)
        text = session.read_text(session.grab_screen().crop(left, top, width, height), "full-" + what,
                                 languages="chi_sim+eng")
        # The number is grouped in threes, as a reader checks it.
        grouped = "{:,}".format(limit)
        check(grouped in text.replace(" ", ""), "%s: the notice does not name the limit %s (OCR read %r)"
              % (what, grouped, text))
        session.key("Return")
        session.wait_no_popups()
        got = session.read_box("Text1")
        check(got == "abc", "%s: Text1 holds %d characters after the refused paste, want abc"
              % (what, len(got)))
        print("  %s: refused, Text1 kept abc" % what)
    # The box still takes what fits, and Convert digests it.
    session.set_clipboard("def")
    session.click("Text1")
    session.key("ctrl+End", "ctrl+v")
    session.click("Command1")
    check_digest(session, "abcdef", "after the refused pastes")


def case_one_mib_line(session):
    """One line of 1 Mi base64 characters without a break, pasted into
    Zentavo.exe's input box, which takes it in piece by piece: the box comes
    to hold it all, typing goes on at its end and Convert digests the whole.
    The window answers pings while the box fills, so sync() does not wait for
    the paste: the copy of the box is waited for until it shows."""
    line = base64.b64encode(bytes((i * 131 + i // 251) % 256 for i in range(3 << 18))).decode()
    session.set_clipboard(line)
    started = time.monotonic()
    session.key("ctrl+v")
    answers = []
    for _ in range(3):
        sent = time.monotonic()
        session.ping()
        answers.append(time.monotonic() - sent)
    got = session.read_box("Text1", shows_text=True)
    check(got == line, "Text1 holds %d characters after the paste of a line of %d" % (len(got), len(line)))
    print("  1 Mi-character line: in the box %.1f s after Ctrl+V; pings meanwhile answered in %s"
          % (time.monotonic() - started, ", ".join("%.2f s" % a for a in answers)))
    session.screenshot("one-mib-line")
    session.click("Text1")
    session.key("ctrl+End")
    session.type("xyz")
    session.click("Command1")
    check_digest(session, line + "xyz", "the 1 Mi-character line, xyz typed at its end")


def check_captions(session, image):
    """Each caption's ink in the screenshot has the shape of its text drawn as the
    program draws it (the front end's reference): a wrong, missing or
    unrenderable (boxes for missing glyphs) caption does not."""
    layout = session.layout
    areas = {}
    for name in layout.names("button"):
        left, top, width, height = layout.rects[name]
        areas[name] = ("button", hex_rgb(BUTTON_FACE), session.scaled((left + 2, top + 2, width - 4, height - 4)))
    for name in layout.names("frame"):
        left, top, width, _ = layout.rects[name]
        # Above the text box inside, and the focus frame that may lie round it.
        box, = [n for n, c in layout.controls.items() if c["parent"] == name]
        areas[name] = ("frame", hex_rgb(WHITE), session.scaled((left + 1, top, width - 2, layout.rects[box][1] - top - 2)))
    for kind, background in {(a[0], a[1]) for a in areas.values()}:
        names = [n for n, a in areas.items() if a[:2] == (kind, background)]
        glyphs = session.front_end.reference_glyphs(session, kind, background, [CAPTIONS[n] for n in names])
        for name in names:
            found = ink(image, areas[name][2])
            score = max(best_overlap(found, g) for g in glyphs[CAPTIONS[name]])
            print("  caption %s %s: overlap %.2f" % (name, CAPTIONS[name], score))
            check(score >= CAPTION_MATCH, "%s does not show the caption %s (overlap %.2f, %d ink pixels)"
                  % (name, CAPTIONS[name], score, len(found)))


def check_credit_line(session, image):
    """Label1 shows the credit line, each of its lines read back by OCR; in
    either case, as a web address is, since OCR cannot tell a large z from a
    small Z."""
    left, top, width, height = session.scaled(session.layout.rects["Label1"])
    text = session.read_text(image.crop(left, top, width, height), "credit", "chi_sim+eng")
    for line in CREDIT_LINES:
        check(line.replace(" ", "").lower() in text.lower(), "Label1 does not show %r (OCR read %r)" % (line, text))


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
    for size in session.front_end.icon_sizes:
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
    check_credit_line(session, image)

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
            # Around a box lies its frame's white inside, beyond the focus
            # frame that the box with the focus (Text1, where it starts) may
            # have outside it.
            out = 1 + (max(0, -min(session.front_end.FOCUS_LINES)) if name == "Text1" else 0)
            ring = [(x, y) for x in range(left - out, right + out + 1) for y in (top - out, bottom + out)]
            ring += [(x, y) for y in range(top - out, bottom + out + 1) for x in (left - out, right + out)]
            stray = [(x, y) for x, y in ring if image.pixel(x, y) != WHITE]
            check(not stray, "%s: drawn outside its place, at %r" % (name, stray[:5]))

    for name in layout.names("button"):
        left, top, width, height = layout.rects[name]
        # The margin: a ring 3 to 6 pixels inside the button, clear of border and caption.
        ring = [rgb for x, y, rgb in image.pixels((left + 3, top + 3, width - 6, height - 6))
                if x < left + 7 or x >= left + width - 7 or y < top + 6 or y >= top + height - 6]
        face = sum(1 for rgb in ring if rgb == BUTTON_FACE)
        check(face >= 0.9 * len(ring), "%s: only %d of %d margin pixels are %s"
              % (name, face, len(ring), hex_rgb(BUTTON_FACE)))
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


def convert_with_orca(session, text, said):
    """Tab from the input box, which holds `text`, to 转换 and Space on it;
    how many things Orca has said once it has spoken the digest."""
    session.key("Tab")
    said = session.wait_spoken(lambda s: s.startswith(NAMES["Command1"]), "the button Tab moves to", said)
    session.key("space")
    spoken = NAMES["Text2"] + " " + expected_digest(text)
    said = session.wait_spoken(lambda s: spoken in s, repr(spoken), said)
    print("  Orca said %r" % session.spoken()[said - 1])
    return said


def case_screen_reader(session):
    """Orca, the screen reader, speaks the digest as soon as 转换 makes it, while
    the focus stays on the button, and nothing when the input box is empty."""
    session.start_program(session.start_screen_reader())
    # Orca follows the focus, which starts in the input box.
    said = session.wait_spoken(lambda s: NAMES["Text1"] in s, "the input box, where the focus starts")
    # The window is a frame named by its title, which Orca's "read the title" speaks.
    windows = session.accessible_windows()
    print("  on the accessibility bus: %r" % windows)
    check(windows == [{"role": "frame", "name": TITLE}],
          "the window is not a frame named Zentavo on the accessibility bus: %r" % windows)
    renamed = session.listen_accessible("object:property-change:accessible-name")

    def renamed_notification():
        return [e["value"] for e in renamed() if e["role"] == "notification"]

    session.type("abc")
    said = convert_with_orca(session, "abc", said)
    # The listener reads the new name as it hears of it, before the next one.
    wait_for(lambda: renamed_notification(),
             lambda: "the notification to be renamed; names changed: %r" % renamed())
    # Another text's digest is spoken as the first was: Orca learns the
    # notification's new name, rather than speaking the name it knew.
    session.key("shift+Tab")
    said = session.wait_spoken(lambda s: NAMES["Text1"] in s, "the input box Shift+Tab moves back to", said)
    session.key("End")
    session.type("d")
    said = convert_with_orca(session, "abcd", said)
    # Each digest renamed the notification, which is how a screen reader that
    # keeps names learns the new one.
    notices = [NAMES["Text2"] + " " + expected_digest(text) for text in ("abc", "abcd")]
    wait_for(lambda: len(renamed_notification()) >= len(notices),
             lambda: "the notification to be renamed to each digest; names changed: %r" % renamed())
    check(renamed_notification() == notices,
          "the notification was renamed %r, want %r" % (renamed_notification(), notices))

    # Cleared, then Convert on the empty box; the next button's name, which
    # Orca speaks after all that came before, closes what Convert might say.
    session.key("Tab")
    said = session.wait_spoken(lambda s: s.startswith(NAMES["Command2"]), "the next button", said)
    session.key("space", "shift+Tab")
    said = session.wait_spoken(lambda s: s.startswith(NAMES["Command1"]), "the button Shift+Tab moves back to", said)
    session.key("space", "Tab")
    closed = session.wait_spoken(lambda s: s.startswith(NAMES["Command2"]), "the next button again", said)
    after_empty = session.spoken()[said:closed]
    check(not any(NAMES["Text2"] in s for s in after_empty),
          "Orca announced something for an empty input box: %r" % after_empty)


# A paste far beyond the 128 MiB that one message of the accessibility bus
# can carry: 200 MiB of text, in lines of 55 characters.
HUGE_PASTE_BYTES = 200 << 20


def case_screen_reader_huge_paste(session):
    """A paste larger than a message of the accessibility bus can carry leaves
    the program on the bus: a listener for text changes, as screen readers
    are, goes on hearing it, the registry's tree still holds the window and
    the input box's full length, and Orca speaks the digest after 转换."""
    line = ("0123456789abcdefghijklmnopqrstuvwxyz" * 2)[:54] + "\n"
    text = line * (HUGE_PASTE_BYTES // len(line))
    # In place before Orca starts: Orca reads the clipboard through whenever
    # its owner changes, and xclip serves one reader at a time, so the
    # program's paste would wait for Orca's reading of the whole text.
    session.set_clipboard(text)
    env = session.start_screen_reader()
    session.start_program(env)
    said = session.wait_spoken(lambda s: NAMES["Text1"] in s, "the input box, where the focus starts")
    text_changes = session.listen_accessible("object:text-changed")

    session.key("ctrl+v")
    # Keys reach the program through the accessibility bus while a screen
    # reader listens for them, on their own time; the box's length, as the
    # registry's tree reports it, tells when the paste is in.
    said_length = []

    def reports_the_whole_text():
        said_length[:] = [session.atspi_probe("length", TITLE, NAMES["Text1"])]
        return said_length[0] == (0, str(len(text)))

    wait_for(reports_the_whole_text, lambda: "the registry's tree to report the input box's %d characters, "
             "the last answer being %r" % (len(text), said_length))
    # The listener goes on hearing what is typed.
    session.type("x")
    text += "x"
    typed = {"type": "object:text-changed:insert", "detail1": len(text) - 1, "detail2": 1}
    wait_for(lambda: any(typed.items() <= change.items() for change in text_changes()),
             "the listener to hear a character typed after the paste")

    convert_with_orca(session, text, said)


# Least contrast of any text with what is drawn behind it: WCAG 2.1, level AA.
LEAST_CONTRAST = 4.5
# Least contrast of an input box's edge with what lies around it, and of what
# marks the focus: WCAG 2.1's for parts of a control.
LEAST_EDGE_CONTRAST = 3


def box_edges(image, session, name):
    """(frame colour, the box's edge's contrast with it, the focus lines'
    least contrast with what they stand out from), read across the middle of
    the box's left side."""
    left, top, _, height = session.scaled(session.layout.rects[name])
    y = top + height // 2
    frame = image.pixel(left - 4, y)
    beside = image.pixel(left + session.front_end.FOCUS_BESIDE, y)
    focus = min(contrast_ratio(image.pixel(left + dx, y), beside) for dx in session.front_end.FOCUS_LINES)
    return frame, contrast_ratio(image.pixel(left, y), frame), focus


def text_areas(layout):
    """Where each text of the window is drawn: inside each button's edge, along
    each frame's top edge above its box, the credit line, and the first line
    of each box."""
    areas = {}
    for name in layout.names("button"):
        left, top, width, height = layout.rects[name]
        areas[name] = (left + 3, top + 3, width - 6, height - 6)
    for name in layout.names("frame"):
        left, top, width, _ = layout.rects[name]
        areas[name] = (left + 2, top, width - 4, 22)
    areas["Label1"] = layout.rects["Label1"]
    for name in layout.names("textbox"):
        left, top, width, _ = layout.rects[name]
        # Left of the scroll bar, one line high.
        areas[name] = (left + 2, top + 2, width - 24, 18)
    return areas


def case_themes(session):
    """Every text stays readable against what lies behind it in each colour
    scheme the desktop offers: the captions drawn on the window's fixed
    colours take a colour chosen for them, the boxes the scheme's own."""
    weak = []
    for theme in session.front_end.THEMES:
        session.restart_program(session.front_end.theme_env(session, theme))
        session.type("abc")
        session.click("Command1")
        check_digest(session, "abc", theme)
        # The selection made to read the output box ends as its cursor moves
        # (a click might make a double click of the last one); then the focus
        # goes back to the input box.
        session.key("Right")
        session.click("Text1")
        session.key("End")
        session.wait_painted()
        image = session.screenshot(theme.replace(" ", "-"))
        for name, area in text_areas(session.layout).items():
            background, contrast = text_contrast(image, session.scaled(area))
            print("  %-19s %-8s on #%02X%02X%02X: %5.2f:1" % ((theme, name) + background + (contrast,)))
            if contrast < LEAST_CONTRAST:
                weak.append("%s in %s (%.2f:1)" % (name, theme, contrast))
        # Each box's edge against its frame, and the focus, which is in Text1,
        # marked there and not in Text2.
        for name in ("Text1", "Text2"):
            frame, edge, focus = box_edges(image, session, name)
            print("  %-19s %-8s edge on #%02X%02X%02X: %5.2f:1, focus mark %5.2f:1"
                  % ((theme, name) + frame + (edge, focus)))
            if edge < LEAST_EDGE_CONTRAST:
                weak.append("%s's edge in %s (%.2f:1)" % (name, theme, edge))
            if (focus < LEAST_EDGE_CONTRAST) == (name == "Text1"):
                weak.append("%s's focus mark in %s (%.2f:1)" % (name, theme, focus))
    check(not weak, "text below %.1f:1, or an edge or focus mark below %d:1 or shown without the focus: %s"
          % (LEAST_CONTRAST, LEAST_EDGE_CONTRAST, ", ".join(weak)))


# Ways to start the program where it cannot open a window, as from a text
# console, and what the platform's reason must name: (what, environment
# changes, a word of the reason). An unset variable is None.
NO_DISPLAY_STARTS = [
    ("no display", {"DISPLAY": None}, "could not connect to display"),
    ("a display nobody serves", {"DISPLAY": ":4711"}, ":4711"),
    ("Wayland without a compositor", {"DISPLAY": None, "QT_QPA_PLATFORM": "wayland",
                                      "WAYLAND_DISPLAY": "wayland-4711"}, "wayland"),
    ("a platform that does not exist", {"QT_QPA_PLATFORM": "nowhere"}, "nowhere"),
]


def case_no_display(session):
    for what, changes, reason in NO_DISPLAY_STARTS:
        env = dict(session.env, **{k: v for k, v in changes.items() if v is not None})
        for name in [k for k, v in changes.items() if v is None]:
            env.pop(name, None)
        result = subprocess.run([session.args.program], env=env, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=CEILING)
        said = (result.stdout + result.stderr).decode("utf-8", errors="replace")
        print("  %s: status %d, said %r" % (what, result.returncode, said))
        check(result.returncode == 1, "with %s zentavo ended with status %d, want 1" % (what, result.returncode))
        lines = said.strip().splitlines()
        check(len(lines) == 2 and "图形桌面" in lines[0] and reason in lines[1],
              "with %s zentavo should say in one line that it needs a graphical desktop and in a second "
              "the platform's reason, naming %r; said %r" % (what, reason, said))


# Pinyin typed through the input method: (what Text1 holds before, keys after
# the pinyin, what Text1 then holds).  Space takes the first candidate, 1 picks
# it by number, Escape drops the pre-edit text and leaves the program running.
PINYIN_INPUTS = [("", "space", "中文"), ("", "1", "中文"), ("中文", "Escape", "中文")]
# More pixels differ between two pictures of a box than its blinking cursor has:
# it shows another text.
TEXT_PIXELS = 40


def pixels_apart(a, b):
    """How many pixels differ between two pictures of the same size."""
    return sum(1 for i in range(0, len(a.data), 3) if a.data[i:i + 3] != b.data[i:i + 3])


def case_input_method(session):
    # Keys go through ibus, which hands them to the program on its own time,
    # after sync() may have returned; so each step waits for what the box
    # shows, against pictures of the box empty and holding 中文, pasted.
    session.start_program(session.start_input_method())

    def looks_like(reference):
        return lambda image: pixels_apart(image, reference) < TEXT_PIXELS

    def clear():
        session.click("Text1")
        session.key("ctrl+a", "BackSpace")
        session.wait_box("Text1", looks_like(empty), "an empty box")

    def paste(text, shows, what):
        """The box's picture once it shows `text`, pasted with Ctrl+V, Ctrl
        held until then (else the box may get a v)."""
        session.set_clipboard(text)
        session.click("Text1")
        with session.ctrl_held():
            session.key("v")
            return session.wait_box("Text1", shows, what)

    empty = session.wait_box("Text1", lambda image: True, "its first picture")
    looks = {"": empty, "中文": paste("中文", lambda image: not looks_like(empty)(image), "pasted text")}
    check(session.read_box("Text1", shows_text=True) == "中文", "pasting 中文 did not give 中文")
    for before, key, want in PINYIN_INPUTS:
        what = "zhongwen and %s through ibus" % key
        clear()
        if before:
            paste(before, looks_like(looks[before]), "the pasted %s" % before)
        session.type("zhongwen")
        session.wait_box("Text1", lambda image: not looks_like(looks[before])(image), "the pre-edit text")
        session.key(key)
        session.wait_box("Text1", looks_like(looks[want]), "%s after the pre-edit" % want)
        status = session.sync_or_exit()
        check(status is None, "%s ended the program (status %s)" % (what, status))
        got = session.read_box("Text1", shows_text=True)
        check(got == want, "%s put %r in Text1, want %r" % (what, got, want))
        session.click("Command1")
        expected = expected_digest(want)
        got = session.read_box("Text2", shows_text=True)
        check(got == expected, "%s: Text2 holds %r, MD5 of the GB18030 bytes is %s" % (what, got, expected))
    session.screenshot("typed")


RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")


def case_screenshot_2x(session):
    session.start_program(scale=2)
    image = session.screenshot("opened-2x")
    if session.args.save_screenshot:
        image.write_png(session.args.save_screenshot.replace(".png", "@2x.png"))
    # The banner on screen is its sharp twin, pixel for pixel, not the plain
    # picture scaled up.
    twin = decode_picture(os.path.join(RESOURCES, "banner@2x.jpg"))
    shown = image.crop(0, 0, twin.width, twin.height)
    difference = mean_difference(shown, twin)
    print("  banner against banner@2x.jpg: mean difference %.2f" % difference)
    check(difference < 1.0, "the banner at 2x is not banner@2x.jpg (mean difference %.2f)" % difference)
    # Nothing cut at twice the size: the credit line, and the captions where the
    # front end can draw its reference at that size too.
    check_credit_line(session, image)
    if session.front_end.references_at_any_scale:
        check_captions(session, image)


# A text size low-vision users set, in points: 16 where the window was drawn
# for 9.
LARGE_TEXT_SIZE = 16


def ink_rows(image, rect):
    """The rows of an area that hold ink."""
    left, top, width, height = rect
    return sorted({y for x, y, rgb in image.pixels(rect) if luma(rgb) < INK_LUMA})


def case_large_font(session):
    """At a text size of 16 points the window grows with the font, as it would
    at 171 DPI: every caption whole in its place, the credit line read whole
    by OCR, the address on a line of its own, and a digest on one line."""
    front_end = session.front_end
    session.layout = Layout.from_tool(session.args.layout_tool, front_end.font_pixels(LARGE_TEXT_SIZE))
    session.start_program(front_end.text_size_env(session, LARGE_TEXT_SIZE))
    print("  client area %dx%d" % session.layout.client_size)
    image = session.screenshot("opened-%dpt" % LARGE_TEXT_SIZE)
    check_captions(session, image)
    check_credit_line(session, image)

    session.type("abc")
    session.click("Command1")
    image = session.wait_painted()
    session.screenshot("digest-%dpt" % LARGE_TEXT_SIZE)
    # The digest's ink, left of the scroll bar, is one band of rows: a
    # wrapped digest would be two, with the gap between its lines.
    left, top, width, height = session.layout.rects["Text2"]
    rows = ink_rows(image, (left + 4, top + 4, width * 3 // 4, height - 8))
    check(rows, "no digest drawn in Text2")
    check(rows == list(range(rows[0], rows[-1] + 1)),
          "the digest takes more than one line of Text2: ink in rows %r" % rows)
    check_digest(session, "abc", "at %d pt" % LARGE_TEXT_SIZE)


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
    "paste_nothing": case_paste_nothing,
    "context_menu": case_context_menu,
    "screenshot_2x": case_screenshot_2x,
    "large_font": case_large_font,
    "no_display": case_no_display,
    "input_method": case_input_method,
    "input_box_full": case_input_box_full,
    "one_mib_line": case_one_mib_line,
    "themes": case_themes,
    "long_line": case_long_line,
    "screen_reader": case_screen_reader,
    "screen_reader_huge_paste": case_screen_reader_huge_paste,
}


def check_layout(layout):
    check(layout.client_size == CLIENT_SIZE, "layout table gives a client area of %dx%d, want %dx%d"
          % (layout.client_size + CLIENT_SIZE))
    check(layout.rects["Image1"] == (0, 0) + BANNER_SIZE,
          "layout table puts the banner at %r" % (layout.rects["Image1"],))
    for name, caption in list(CAPTIONS.items()) + [("Label1", "\n".join(CREDIT_LINES))]:
        check(layout.controls[name]["caption"] == caption,
              "layout table gives %s the caption %r, want %r"
              % (name, layout.controls[name]["caption"], caption))


# Cases that start the program their own way, or not at all: the session then
# leaves it to them rather than start it once for nothing.
CASES_STARTING_THE_PROGRAM = {"no_display", "input_method", "screenshot_2x", "screen_reader",
                              "screen_reader_huge_paste", "large_font"}


def keep_failed(workdir, args, name):
    """Moves a failed case's run folder where the next run of the case leaves it
    alone, and returns its path."""
    if not args.failed_dir:
        return workdir
    kept = os.path.join(args.failed_dir, "%s.%s" % (args.front_end, name))
    shutil.rmtree(kept, ignore_errors=True)
    os.makedirs(args.failed_dir, exist_ok=True)
    shutil.move(workdir, kept)
    return kept


def run_case(name, args, layout):
    workdir = os.path.join(args.workdir, name)
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    started = time.monotonic()
    failure = None
    try:
        front_end = FRONT_ENDS[args.front_end](args)
        with Session(args, layout, workdir, front_end,
                     start_program=name not in CASES_STARTING_THE_PROGRAM) as session:
            CASES[name](session)
            if name not in ("exit", "window_close", "tab_order", "no_display"):
                session.require_alive()
                session.screenshot("end")
    except Exception as error:  # report every kind of failure as this case's
        failure = error
        if not isinstance(error, CaseFailure):
            traceback.print_exc()
    # The session has ended every process by now, so the folder can move.
    if failure is None:
        print("ok   %s (%.1f s)" % (name, time.monotonic() - started))
        return True
    print("FAIL %s (%.1f s): %s" % (name, time.monotonic() - started, failure))
    print("  logs and screenshots in %s" % keep_failed(workdir, args, name))
    return False


def main():
    # A test runner's SIGTERM ends the run through the cleanup in every Session.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--front-end", choices=sorted(FRONT_ENDS), default="qt",
                        help="which program: the Qt one, or Zentavo.exe under wine")
    parser.add_argument("--program", required=True, help="the zentavo binary, or Zentavo.exe")
    parser.add_argument("--layout-tool", required=True, help="prints the layout table as JSON")
    parser.add_argument("--wm-tool", required=True,
                        help="sends a window WM_DELETE_WINDOW or _NET_WM_PING")
    parser.add_argument("--caption-tool", required=True,
                        help="draws caption texts as the program would (for wine, a Windows program)")
    parser.add_argument("--wine-prefixes", help="where the wine prefixes are made (for wine)")
    parser.add_argument("--clipboard-probe", help="tells what the Windows clipboard holds (for wine)")
    parser.add_argument("--workdir", default=os.getcwd(), help="where logs and screenshots go")
    parser.add_argument("--failed-dir", help="where a failed case's logs and screenshots are kept, "
                        "as FRONT_END.CASE")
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
