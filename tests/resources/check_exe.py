"""Reads a linked Windows program back: a 32-bit GUI program for i386 that imports
only DLLs every Windows has, with the program's resources in its .rsrc tree, its
hardening flags (ASLR with the relocations it needs, DEP, no SEH handlers) and a
checksum that fits the file. The program users run (--shipped) is large-address-aware
too, imports only functions on the reviewed list of windows7_imports.py, carries the
stack protector and fortified calls, and has the source date as its time stamp.

Usage: check_exe.py EXPECTED... [--shipped --source-date EPOCH] PROGRAM.exe
(EXPECTED: the options of resource_checks.parse_expected)
"""

import re
import sys
import unittest
from pathlib import Path

import resource_checks
from pe_image import (IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, IMAGE_DLLCHARACTERISTICS_NO_SEH,
                      IMAGE_DLLCHARACTERISTICS_NX_COMPAT, IMAGE_FILE_LARGE_ADDRESS_AWARE,
                      IMAGE_FILE_MACHINE_I386, IMAGE_SCN_MEM_EXECUTE, IMAGE_SUBSYSTEM_WINDOWS_GUI,
                      PE32_MAGIC, pe_checksum, read_pe)
from windows7_imports import WINDOWS7_IMPORTS

PROGRAM = Path()
SHIPPED = False
SOURCE_DATE = None

# What Debian 12's MinGW-w64 can give a 32-bit program; Control Flow Guard (GUARD_CF) and
# SafeSEH tables need compiler and CRT support it does not have.
HARDENING = {
    "DYNAMIC_BASE": IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE,
    "NX_COMPAT": IMAGE_DLLCHARACTERISTICS_NX_COMPAT,
    "NO_SEH": IMAGE_DLLCHARACTERISTICS_NO_SEH,
}

# Code that links a handler into the SEH chain stores to fs:[0], the head of the thread's
# ExceptionList: mov fs:[0],eax / mov fs:[0],r32 / pop fs:[0] / mov fs:[0],imm32.
SEH_CHAIN_STORE = re.compile(
    rb"\x64(?:\xa3|\x89[\x05\x0d\x15\x1d\x25\x2d\x35\x3d]|\x8f\x05|\xc7\x05)\x00\x00\x00\x00")

# libssp's reports, linked only when some function checks its stack canary, or some call
# its buffer's size (a __*_chk function of _FORTIFY_SOURCE).
STACK_PROTECTOR_REPORT = b"*** stack smashing detected ***"
FORTIFY_REPORT = b"*** buffer overflow detected ***"


def flag_names(value, flags):
    return sorted(name for name, bit in flags.items() if value & bit)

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
        cls.blob = PROGRAM.read_bytes()
        cls.image = read_pe(cls.blob)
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

    def test_has_the_hardening_flags_and_the_relocations_aslr_needs(self):
        expected = sum(HARDENING.values())
        self.assertEqual(self.image.dll_characteristics, expected,
                         f"DllCharacteristics 0x{self.image.dll_characteristics:04x} "
                         f"{flag_names(self.image.dll_characteristics, HARDENING)}, "
                         f"expected 0x{expected:04x} {sorted(HARDENING)}")
        # Without them the loader cannot move the image, whatever DYNAMIC_BASE says.
        self.assertIn(".reloc", [section.name for section in self.image.sections])
        self.assertGreater(self.image.base_relocation_size, 0, "empty base relocation directory")

    def test_registers_no_seh_handler(self):
        # NO_SEH is only true if nothing in the image installs a frame-based handler.
        stores = []
        for section in self.image.sections:
            if section.characteristics & IMAGE_SCN_MEM_EXECUTE:
                code = self.blob[section.raw_offset:section.raw_offset + section.raw_size]
                stores += [f"{section.name}+0x{match.start():x}" for match in SEH_CHAIN_STORE.finditer(code)]
        self.assertEqual(stores, [], "stores to fs:[0], the SEH chain, in a NO_SEH image")

    def test_checksum_fits_the_file(self):
        self.assertEqual(self.image.checksum, pe_checksum(self.blob, self.image.checksum_offset))

    def test_checks_its_stack_and_its_buffers(self):
        if not SHIPPED:
            self.skipTest("for the program users run")
        # Not assertIn, which would print the whole image.
        self.assertTrue(STACK_PROTECTOR_REPORT in self.blob, "no stack protector (-fstack-protector-strong)")
        self.assertTrue(FORTIFY_REPORT in self.blob, "no fortified call (-D_FORTIFY_SOURCE=2)")

    def test_time_stamp_is_the_source_date(self):
        if not SHIPPED:
            self.skipTest("for the program users run")
        self.assertEqual(self.image.time_stamp, SOURCE_DATE,
                         "TimeDateStamp is not the source date (cmake/SourceDate.cmake)")

    def test_is_large_address_aware(self):
        if not SHIPPED:
            self.skipTest("for the program users run")
        self.assertTrue(self.image.characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE,
                        f"IMAGE_FILE_LARGE_ADDRESS_AWARE is not set: characteristics "
                        f"0x{self.image.characteristics:04x}")


if __name__ == "__main__":
    usage = next(line for line in __doc__.splitlines() if line.startswith("Usage:"))
    arguments = sys.argv[1:]
    SHIPPED = "--shipped" in arguments
    if SHIPPED:
        arguments.remove("--shipped")
        if "--source-date" not in arguments:
            sys.exit(usage)
        at = arguments.index("--source-date")
        SOURCE_DATE = int(arguments[at + 1])
        del arguments[at:at + 2]
    rest = resource_checks.parse_expected(arguments, __doc__)
    if len(rest) != 1:
        sys.exit(usage)
    PROGRAM = Path(rest[0])
    unittest.main(argv=sys.argv[:1], verbosity=2)
