"""Every compile command of the build tree carries the hardening Debian builds its own
packages with: what `DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags` gives for
C++ on this system, asked now, so that a flag a newer dpkg adds shows up here, without
its debug and optimisation flags (the build type keeps its own), plus stack clash
protection and, on x86, CET, which Debian 12's dpkg does not give yet.

Usage: check_build_flags.py COMPILE_COMMANDS.json
"""

import json
import os
import platform
import shlex
import subprocess
import sys
import unittest
from pathlib import Path

COMPILE_COMMANDS = Path()

EXTRA_FLAGS = ["-fstack-clash-protection"]
if platform.machine() in ("x86_64", "i386", "i686"):
    EXTRA_FLAGS.append("-fcf-protection")


def distribution_flags():
    environment = dict(os.environ, DEB_BUILD_MAINT_OPTIONS="hardening=+all")
    flags = []
    for variable in ("CPPFLAGS", "CXXFLAGS"):
        output = subprocess.run(["dpkg-buildflags", "--get", variable], env=environment,
                                check=True, capture_output=True, text=True).stdout
        flags += shlex.split(output)
    # -ffile-prefix-map only matters to debug information, which the packages do not carry.
    return [flag for flag in flags if flag != "-g" and not flag.startswith(("-O", "-ffile-prefix-map="))]


def fortify_level(arguments):
    """The _FORTIFY_SOURCE the compiler sees: the last -D or -U of it wins."""
    level = None
    for argument in arguments:
        if argument.startswith("-U_FORTIFY_SOURCE"):
            level = None
        elif argument.startswith("-D_FORTIFY_SOURCE"):
            level = argument.partition("=")[2] or "1"
    return level


class CompileCommands(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.commands = json.loads(COMPILE_COMMANDS.read_text())
        expected = distribution_flags() + EXTRA_FLAGS
        cls.fortify = [flag for flag in expected if flag.startswith("-D_FORTIFY_SOURCE=")]
        cls.flags = [flag for flag in expected if flag not in cls.fortify]

    def test_the_distribution_asks_for_the_usual_flags(self):
        # If dpkg-buildflags stops giving these, the reading above has gone wrong, not the build.
        self.assertEqual(self.fortify, ["-D_FORTIFY_SOURCE=2"])
        for flag in ("-fstack-protector-strong", "-Wformat", "-Werror=format-security"):
            self.assertIn(flag, self.flags)

    def test_every_command_carries_every_hardening_flag(self):
        self.assertGreater(len(self.commands), 10, "hardly any compile commands")
        level = self.fortify[0].partition("=")[2]
        lacking = {}
        for entry in self.commands:
            arguments = shlex.split(entry["command"])
            missing = [flag for flag in self.flags if flag not in arguments]
            if fortify_level(arguments) != level:
                missing += self.fortify
            if missing:
                lacking[entry["file"]] = missing
        if lacking:
            shown = "".join(f"\n  {file}: {' '.join(flags)}" for file, flags in list(lacking.items())[:10])
            self.fail(f"{len(lacking)} of {len(self.commands)} compile commands lack hardening flags:{shown}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    COMPILE_COMMANDS = Path(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
