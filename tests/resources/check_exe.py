"""Reads a linked Windows program back: a 32-bit GUI program for i386 that imports
only DLLs every Windows has, with the program's resources in its .rsrc tree.
The program users run (--shipped) is large-address-aware too, and imports only
functions on the reviewed list of windows7_imports.py.

Usage: check_exe.py EXPECTED... [--shipped] PROGRAM.exe
(EXPECTED: the options of resource_checks.parse_expected)
"""

import sys
import unittest
from pathlib import Path

import resource_checks
from pe_image import (IMAGE_FILE_LARGE_ADDRESS_AWARE, IMAGE_FILE_MACHINE_I386,
                      IMAGE_SUBSYSTEM_WINDOWS_GUI, PE32_MAGIC, read_pe)
from windows7_imports import WINDOWS7_IMPORTS

PROGRAM = Path()
SHIPPED = False

# DLLs of Windows itself, present from Windows 7 on; anything else (libstdc++-6.dll,
# libgcc_s_dw2-1.dll, libwinpthread-1.dll, ...) would have to ship beside the program.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "comdlg32.dll",
    "ole32.dll", "oleacc.dll", "oleaut32.dll", "windowscodecs.dll", "msvcrt.dll", "shell32.dll",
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

    def test_imports_only_functions_windows_7_has(self):
        if not SHIPPED:
            self.skipTest("for the program users run")
        unreviewed = []
        for dll, functions in self.image.imported_functions.items():
            known = WINDOWS7_IMPORTS.get(dll.lower(), set())
            unreviewed += [f"{dll}!{name}" for name in functions if name not in known]
        self.assertEqual(unreviewed, [],
                         "imports not on the reviewed Windows 7 list (windows7_imports.py); check each "
                         "one's minimum supported client before adding it")

    def test_is_large_address_aware(self):
        if not SHIPPED:
            self.skipTest("for the program users run")
        self.assertTrue(self.image.characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE,
                        f"IMAGE_FILE_LARGE_ADDRESS_AWARE is not set: characteristics "
                        f"0x{self.image.characteristics:04x}")


if __name__ == "__main__":
    SHIPPED = "--shipped" in sys.argv
    rest = resource_checks.parse_expected([a for a in sys.argv[1:] if a != "--shipped"], __doc__)
    if len(rest) != 1:
        sys.exit(next(line for line in __doc__.splitlines() if line.startswith("Usage:")))
    PROGRAM = Path(rest[0])
    unittest.main(argv=sys.argv[:1], verbosity=2)
