"""expected_window.h and expected_window.py, the window's facts as the C++ and the Python
tests expect them, each written out by hand, say the same wherever both say it: a fact
changed in one file and not in the other fails here.

Usage: check_expected_window.py
"""

import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import expected_window as facts  # noqa: E402

STRING = r'"((?:[^"\\]|\\.)*)"'


def unescaped(literal):
    return literal.replace("\\n", "\n").replace('\\"', '"').replace("\\\\", "\\")


class Header:
    """What the header declares, read from its source."""

    def __init__(self, path):
        text = open(path, encoding="utf-8").read()
        self.strings = {name: unescaped(value) for name, value in
                        re.findall(r"inline constexpr std::string_view (k\w+) = " + STRING + ";", text)}
        self.ints = {name: int(value) for name, value in re.findall(r"inline constexpr int (k\w+) = (\d+);", text)}
        self.colours = {name: tuple(bytes.fromhex(value)) for name, value in
                        re.findall(r"inline constexpr std::uint32_t (k\w+Rgb) = 0x([0-9A-Fa-f]{6});", text)}
        text_or_name = r'(?:"((?:[^"\\]|\\.)*)"|(k\w+))'
        self.controls = {}
        for row in re.findall(r"\{ControlId::(\w+),\s*" + text_or_name + r",\s*" + text_or_name
                              + r",\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\}", text):
            name, caption, caption_constant, accessible, accessible_constant = row[:5]
            self.controls[name] = {
                "caption": self.strings[caption_constant] if caption_constant else unescaped(caption),
                "name": self.strings[accessible_constant] if accessible_constant else unescaped(accessible),
                "rect": tuple(int(value) for value in row[5:]),
            }


class ExpectedWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.header = Header(os.path.join(HERE, "expected_window.h"))

    def test_the_header_is_read_whole(self):
        self.assertEqual(len(self.header.controls), 9)
        for constant in ("kTitle", "kWebAddress", "kCreditLine", "kBannerName"):
            self.assertIn(constant, self.header.strings)

    def test_both_name_the_window_and_its_maker_alike(self):
        self.assertEqual(self.header.strings["kTitle"], facts.TITLE)
        self.assertEqual(self.header.strings["kWebAddress"], facts.WEB_ADDRESS)
        self.assertEqual(self.header.strings["kCreditLine"], "\n".join(facts.CREDIT_LINES))
        self.assertEqual(self.header.strings["kBannerName"], facts.BANNER_NAME)

    def test_both_give_each_control_the_same_caption_and_name(self):
        for control, caption in facts.CAPTIONS.items():
            with self.subTest(control=control):
                self.assertEqual(self.header.controls[control]["caption"], caption)
        self.assertEqual({control: row["name"] for control, row in self.header.controls.items()}, facts.NAMES)

    def test_both_give_the_same_sizes(self):
        self.assertEqual((self.header.ints["kClientWidth"], self.header.ints["kClientHeight"]), facts.CLIENT_SIZE)
        self.assertEqual(self.header.controls["Image1"]["rect"][2:], facts.BANNER_SIZE)

    def test_both_give_the_same_colours(self):
        self.assertEqual(self.header.colours["kWindowRgb"], facts.WHITE)
        self.assertEqual(self.header.colours["kFrameRgb"], facts.WHITE)
        self.assertEqual(self.header.colours["kButtonRgb"], facts.BUTTON_FACE)


if __name__ == "__main__":
    if len(sys.argv) != 1:
        sys.exit(__doc__.strip().splitlines()[-1])
    unittest.main(verbosity=2)
