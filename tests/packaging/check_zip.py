"""Builds the Windows ZIP with CPack and reads it back: Zentavo.exe as built, the
licence and the Chinese guide, at the top of the archive, as Windows shows them,
every entry dated the source date, and the SHA256SUMS beside it.

Usage: check_zip.py CPACK BUILD_DIR WORK_DIR PROGRAM.exe DISPLAY_VERSION WEB_ADDRESS SOURCE_DATE_EPOCH
"""

import hashlib
import os
import re
import subprocess
import sys
import time
import unittest
import zipfile
from pathlib import Path

CPACK = ""
BUILD = WORK = PROGRAM = Path()
DISPLAY_VERSION = WEB_ADDRESS = ""
SOURCE_DATE = 0

GUIDE = "使用说明.txt"
UTF8_NAME_FLAG = 0x800    # general purpose bit 11: the name is UTF-8, not the OEM code page
UTF8_BOM = b"\xef\xbb\xbf"


def lines_end_in_crlf(data):
    return data.count(b"\n") == data.count(b"\r\n") and b"\r" not in data.replace(b"\r\n", b"")


class WindowsZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        WORK.mkdir(parents=True, exist_ok=True)
        (WORK / "SHA256SUMS").unlink(missing_ok=True)
        # Packed far from UTC and without a source date of its own, as a user's cpack runs.
        environment = {name: value for name, value in os.environ.items() if name != "SOURCE_DATE_EPOCH"}
        environment["TZ"] = "Asia/Shanghai"
        subprocess.run([CPACK, "-G", "ZIP", "--config", str(BUILD / "CPackConfig.cmake"),
                        "-B", str(WORK)], check=True, stdout=subprocess.DEVNULL, env=environment)
        cls.path = WORK / f"Zentavo-{DISPLAY_VERSION}-win32.zip"
        cls.archive = zipfile.ZipFile(cls.path)
        cls.entries = {info.filename: info for info in cls.archive.infolist()}

    @classmethod
    def tearDownClass(cls):
        cls.archive.close()

    def test_holds_the_program_the_licence_and_the_guide_at_the_top(self):
        self.assertEqual(sorted(self.entries), sorted(["Zentavo.exe", "LICENSE.txt", GUIDE]))

    def test_program_is_the_one_built(self):
        self.assertEqual(self.archive.read("Zentavo.exe"), PROGRAM.read_bytes())

    def test_entries_are_dated_the_source_date_in_utc(self):
        # A DOS date has two-second steps and no zone.
        expected = time.gmtime(SOURCE_DATE - SOURCE_DATE % 2)[:6]
        self.assertEqual({name: info.date_time for name, info in self.entries.items()},
                         {name: expected for name in self.entries})

    def test_sha256sums_beside_it_lists_it(self):
        digest = hashlib.sha256(self.path.read_bytes()).hexdigest()
        self.assertEqual((WORK / "SHA256SUMS").read_text(), f"{digest}  {self.path.name}\n")

    def test_guide_name_is_marked_utf8(self):
        # Without the flag Windows would read the name in its OEM code page.
        self.assertTrue(self.entries[GUIDE].flag_bits & UTF8_NAME_FLAG)

    def test_text_files_have_crlf_line_ends(self):
        for name in ["LICENSE.txt", GUIDE]:
            with self.subTest(name=name):
                self.assertTrue(lines_end_in_crlf(self.archive.read(name)))

    def guide_text(self):
        return self.archive.read(GUIDE)[len(UTF8_BOM):].decode("utf-8").replace("\r\n", "\n")

    def test_guide_is_utf8_with_bom_and_says_what_is_digested(self):
        data = self.archive.read(GUIDE)
        self.assertTrue(data.startswith(UTF8_BOM), "Notepad before Windows 10 needs the BOM")
        text = self.guide_text()
        for phrase in [f"Zentavo {DISPLAY_VERSION}", "GB18030-2022", "CR LF", "GetEncoding(54936)",
                       "Windows 7 SP1", "900150983cd24fb0d6963f7d28e17f72", WEB_ADDRESS, "转换"]:
            with self.subTest(phrase=phrase):
                self.assertIn(phrase, text)

    def test_guide_digests_are_those_of_the_bytes_it_names(self):
        text = self.guide_text()
        # The examples of the check: a text, then the MD5 of its GB18030 bytes.
        examples = re.findall(r"^    (\S.*?) {2,}([0-9a-f]{32})$", text, re.MULTILINE)
        self.assertGreaterEqual(len(examples), 3)
        for sample, digest in examples:
            with self.subTest(sample=sample):
                self.assertEqual(hashlib.md5(sample.encode("gb18030")).hexdigest(), digest)
        # The warning about other tools: 中文's bytes and digest in GB18030 and in UTF-8.
        for encoding, label in [("gb18030", "GB18030（Zentavo）"), ("utf-8", "UTF-8")]:
            data = "中文".encode(encoding)
            with self.subTest(encoding=encoding):
                self.assertIn(f"\n    {label}：{data.hex(' ').upper()}，摘要 {hashlib.md5(data).hexdigest()}\n", text)


if __name__ == "__main__":
    if len(sys.argv) != 8:
        sys.exit(__doc__.strip().splitlines()[4])
    CPACK = sys.argv[1]
    BUILD, WORK, PROGRAM = Path(sys.argv[2]), Path(sys.argv[3]), Path(sys.argv[4])
    DISPLAY_VERSION, WEB_ADDRESS, SOURCE_DATE = sys.argv[5], sys.argv[6], int(sys.argv[7])
    unittest.main(argv=sys.argv[:1], verbosity=2)
