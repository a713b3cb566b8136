"""Reads a linked Windows program back: a 32-bit GUI program for i386 that imports
only DLLs every Windows has, with the program's resources in its .rsrc tree.

Usage: check_exe.py EXPECTED... PROGRAM.exe
(EXPECTED: the options of resource_checks.parse_expected)
"""

import sys
import unittest
from pathlib import Path

import resource_checks
from pe_image import IMAGE_FILE_MACHINE_I386, IMAGE_SUBSYSTEM_WINDOWS_GUI, PE32_MAGIC, read_pe

PROGRAM = Path()

# DLLs of Windows itself, present from Windows 7 on; anything else (libstdc++-6.dll,
# libgcc_s_dw2-1.dll, libwinpthread-1.dll, ...) would have to ship beside the program.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "comdlg32.dll",
    "ole32.dll", "oleaut32.dll", "windowscodecs.dll", "msvcrt.dll", "shell32.dll",
    "shlwapi.dll", "uxtheme.dll", "advapi32.dll", "version.dll", "imm32.dll",
    "dwmapi.dll", "shcore.dll", "gdiplus.dll", "msimg32.dll",
}


class LinkedProgram(resource_checks.CompiledResourceChecks, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.image = read_pe(PROGRAM.read_bytes())
        cls.resources = cls.image.resources

    def test_is_a_32_bit_windows_gui_program_for_i386(self):
        self.assertEqual(self.image.machine, IMAGE_FILE_MACHINE_I386)
        self.assertEqual(self.image.magic, PE32_MAGIC, "PE32, not PE32+")
        self.assertEqual(self.image.subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI)

    def test_imports_only_system_dlls(self):
        imports = [name.lower() for name in self.image.imports]
        self.assertIn("kernel32.dll", imports)
        self.assertEqual(sorted(set(imports) - SYSTEM_DLLS), [], f"all imports: {imports}")


if __name__ == "__main__":
    rest = resource_checks.parse_expected(sys.argv[1:], __doc__)
    if len(rest) != 1:
        sys.exit(__doc__.strip().splitlines()[3])
    PROGRAM = Path(rest[0])
    unittest.main(argv=sys.argv[:1], verbosity=2)
