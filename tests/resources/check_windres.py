"""Compiles the Windows resource script with the MinGW resource compiler and reads the
compiled resources back: version block, icon group, banners and manifest.

Usage: check_windres.py EXPECTED... WINDRES PREPROCESSOR RC_SCRIPT [INCLUDE_DIR...]
(EXPECTED: the options of resource_checks.parse_expected)

The preprocessor is given because windres would otherwise look for the MinGW C
compiler, which a Linux build machine need not have; any C preprocessor does.
"""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import resource_checks
from windows_resources import read_res

WINDRES = PREPROCESSOR = ""
SCRIPT = Path()
INCLUDE_DIRS = []


class CompiledResources(resource_checks.CompiledResourceChecks, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory() as work:
            output = Path(work) / "zentavo.res"
            # Run from elsewhere: the files the script names come from its include directories.
            subprocess.run([WINDRES, f"--preprocessor={PREPROCESSOR}",
                            "--preprocessor-arg=-DRC_INVOKED",
                            *(f"--include-dir={d}" for d in INCLUDE_DIRS),
                            str(SCRIPT), "-O", "res", "-o", str(output)],
                           check=True, cwd=work)
            cls.resources = read_res(output.read_bytes())


if __name__ == "__main__":
    rest = resource_checks.parse_expected(sys.argv[1:], __doc__)
    if len(rest) < 3:
        sys.exit(__doc__.strip().splitlines()[3])
    WINDRES, PREPROCESSOR, SCRIPT = rest[0], rest[1], Path(rest[2])
    INCLUDE_DIRS = [Path(d) for d in rest[3:]]
    unittest.main(argv=sys.argv[:1], verbosity=2)
