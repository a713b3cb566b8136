"""Builds the Windows ZIP with CPack and reads it back: Zentavo.exe as built, the
licence and the Chinese guide, at the top of the archive, as Windows shows them,
every entry dated the source date, and the SHA256SUMS beside it.

Usage: check_zip.py CPACK BUILD_DIR WORK_DIR PROGRAM.exe DISPLAY_VERSION SOURCE_DATE_EPOCH
"""

import hashlib
import os
import re
import runpy
import subprocess
import sys
import time
import unittest
import zipfile
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE / "tests" / "support"))
from expected_window import CAPTIONS, WEB_ADDRESS

CPACK = ""
BUILD = WORK = PROGRAM = Path()
DISPLAY_VERSION = ""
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
                       "Windows 7 SP1", "900150983cd24fb0d6963f7d28e17f72", WEB_ADDRESS, CAPTIONS["Command1"]]:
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

    def powershell_lines(self):
        """The line for a PowerShell window and the line for a command prompt."""
        lines = self.guide_text().splitlines()
        powershell = [line for line in lines if line.startswith("$t=")]
        command_prompt = [line for line in lines if line.startswith("powershell ")]
        self.assertEqual((len(powershell), len(command_prompt)), (1, 1), "one line for each window")
        return powershell[0], command_prompt[0]

    def test_powershell_lines_hold_as_each_window_reads_them(self):
        # A PowerShell window runs its line as it stands; the command prompt hands its line's
        # one double-quoted argument to PowerShell: the same command either way.
        powershell, command_prompt = self.powershell_lines()
        self.assertEqual(command_prompt, f'powershell -NoProfile -Command "{powershell}"')
        # PowerShell puts a variable's value in place of $name inside double quotes, and the
        # command prompt ends the argument at the next one; it expands %NAME% even inside them.
        self.assertNotIn('"', powershell)
        self.assertNotIn("%", powershell)

    def run_powershell_line(self, saved):
        """What the PowerShell line prints for text.txt holding the bytes `saved`, step by
        step in Python: ReadAllText as UTF-8 (which drops a byte-order mark), the line
        breaks replaced by the pattern it gives, the code page's bytes, MD5 as x2 digits."""
        powershell, _ = self.powershell_lines()
        self.assertIn("[IO.File]::ReadAllText((Resolve-Path 'text.txt').ProviderPath,[Text.Encoding]::UTF8)",
                      powershell)
        self.assertIn("文件名填 text.txt", self.guide_text())
        pattern = re.search(r" -replace '([^']*)',\[Environment\]::NewLine;", powershell).group(1)
        code_page = int(re.search(r"\[Text\.Encoding\]::GetEncoding\((\d+)\)\.GetBytes\(\$t\)", powershell).group(1))
        self.assertEqual(code_page, 54936, "the code page of GB18030")
        self.assertIn("[Security.Cryptography.MD5]::Create().ComputeHash($b)", powershell)
        self.assertIn("$_.ToString('x2')", powershell)
        text = re.sub(pattern, "\r\n", saved.decode("utf-8-sig"))
        return text, hashlib.md5(text.encode("gb18030")).hexdigest()

    def test_powershell_line_gives_the_digests_of_the_examples(self):
        examples = re.findall(r"^    (\S.*?) {2,}([0-9a-f]{32})$", self.guide_text(), re.MULTILINE)
        self.assertGreaterEqual(len(examples), 3)
        # Notepad's "UTF-8" has a byte-order mark before Windows 10 1903, and none from then on.
        for sample, digest in examples:
            for mark in (UTF8_BOM, b""):
                with self.subTest(sample=sample, byte_order_mark=bool(mark)):
                    self.assertEqual(self.run_powershell_line(mark + sample.encode("utf-8"))[1], digest)

    def test_powershell_line_counts_each_line_break_once_as_cr_lf(self):
        # As Zentavo reads a box: CR LF, a lone CR or LF, U+2028 and U+2029 are each one break.
        for saved, read in [("a\r\nb", "a\r\nb"), ("a\nb", "a\r\nb"), ("a\rb", "a\r\nb"),
                            ("a\u2028b", "a\r\nb"), ("a\u2029b", "a\r\nb"), ("a\n\rb", "a\r\n\r\nb"),
                            ("a\r\n\nb", "a\r\n\r\nb"), ("a\r\rb", "a\r\n\r\nb")]:
            with self.subTest(saved=saved):
                self.assertEqual(self.run_powershell_line(saved.encode("utf-8"))[0], read)

    def test_editions_named_are_those_where_the_encoders_differ(self):
        text = self.guide_text()

        def code_points(label):
            line = re.search(r"^    %s：(.*)$" % label, text, re.MULTILINE).group(1)
            named = set()
            for first, last in re.findall(r"U\+([0-9A-F]{4,5})(?: 至 U\+([0-9A-F]{4,5}))?", line):
                named.update(range(int(first, 16), int(last or first, 16) + 1))
            return named, line

        # Python's codec follows the 2000 edition, ICU's (uconv) the 2005 one.
        everything = [c for c in range(0x80, 0x110000) if not 0xD800 <= c < 0xE000]
        listed = "".join(chr(c) + "\n" for c in everything).encode("utf-8")
        icu = subprocess.run(["uconv", "-f", "UTF-8", "-t", "gb18030", "--callback", "stop"], input=listed,
                             capture_output=True, check=True).stdout.split(b"\n")[:-1]
        self.assertEqual(len(icu), len(everything))
        python = [chr(c).encode("gb18030") for c in everything]
        differ = {c for c, a, b in zip(everything, python, icu) if a != b}
        named, line = code_points("2000 版与 2005 版")
        self.assertEqual(named, differ)
        for c in differ:
            pair = python[everything.index(c)].hex(" ").upper(), icu[everything.index(c)].hex(" ").upper()
            self.assertTrue({"（%s 与 %s）" % pair, "（%s 与 %s）" % pair[::-1]} & {m.group(0) for m in
                            re.finditer(r"（[0-9A-F ]+ 与 [0-9A-F ]+）", line)}, "the swapped codes of U+%04X" % c)

        # The 2022 edition's changes, as the generator of Zentavo's own table patches them in.
        # The generator's module globals, read without running its main.
        changes = runpy.run_path(str(SOURCE / "scripts" / "generate_gb18030_table.py"))["EDITION_2022_CHANGES"]
        named, _ = code_points("2005 版与 2022 版")
        self.assertEqual(named, set(changes))
        for c, (before, after) in changes.items():
            self.assertEqual(icu[everything.index(c)].hex().upper(), before)


if __name__ == "__main__":
    if len(sys.argv) != 7:
        sys.exit(__doc__.strip().splitlines()[4])
    CPACK = sys.argv[1]
    BUILD, WORK, PROGRAM = Path(sys.argv[2]), Path(sys.argv[3]), Path(sys.argv[4])
    DISPLAY_VERSION, SOURCE_DATE = sys.argv[5], int(sys.argv[6])
    unittest.main(argv=sys.argv[:1], verbosity=2)
