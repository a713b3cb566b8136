"""The source date every output carries, as configuring finds it: from the
environment, from an archive that `git archive` made, or from the release date,
whose reckoning in seconds is held to `date -u` on dates around every kind of
month and leap-year boundary.

Usage: check_source_date.py CMAKE SOURCE_DIR WORK_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

CMAKE = ""
SOURCE = WORK = Path()

# Month ends and starts, the leap day in years that have it (2000, 2024, 2400) and
# its absence in those that do not (1900, 2100), the first day of the reckoning, and
# a day in January and February, which a March-based year counts in the year before.
DATES = [
    "1970-01-01", "1970-01-02", "1970-02-28", "1970-03-01", "1970-12-31",
    "1972-02-29", "1972-03-01", "1999-12-31", "2000-01-01", "2000-02-28", "2000-02-29",
    "2000-03-01", "2024-02-29", "2026-01-31", "2026-02-01", "2026-12-20", "2027-01-15",
    "2027-02-10", "2027-02-28", "2027-03-01", "2027-04-30", "2027-05-31", "2027-06-30",
    "2027-07-31", "2027-08-31", "2027-09-30", "2027-10-31", "2027-11-30", "2027-12-31",
    "2100-02-28", "2100-03-01", "2400-02-29", "2400-03-01",
]


def date_u(date):
    """Seconds since 1970 of 00:00 UTC on `date`, by date(1)."""
    return int(subprocess.run(["date", "-u", "-d", date + " 00:00", "+%s"], check=True,
                              capture_output=True, text=True).stdout)


def release_date():
    text = (SOURCE / "CMakeLists.txt").read_text()
    return re.search(r'set\(ZENTAVO_RELEASE_DATE "([0-9-]+)"\)', text).group(1)


def in_git_checkout():
    return subprocess.run(["git", "-C", str(SOURCE), "rev-parse", "--show-toplevel"], capture_output=True,
                          text=True).stdout.strip() == os.path.realpath(SOURCE)


def copy_sources(target):
    """The tracked files and new ones as they stand in the working tree, without .git."""
    shutil.rmtree(target, ignore_errors=True)
    if in_git_checkout():
        names = subprocess.run(["git", "-C", str(SOURCE), "ls-files", "-z", "--cached", "--others",
                                "--exclude-standard"], check=True, capture_output=True).stdout.split(b"\0")
        for name in filter(None, names):
            path = SOURCE / os.fsdecode(name)
            if path.is_file():
                (target / path.relative_to(SOURCE)).parent.mkdir(parents=True, exist_ok=True)
                shutil.copy2(path, target / path.relative_to(SOURCE))
    else:
        shutil.copytree(SOURCE, target, ignore=shutil.ignore_patterns("build*", ".git"))


def configured_source_date(tree, environment=None):
    """(seconds, where from) as configuring `tree` reports them."""
    env = {name: value for name, value in os.environ.items() if name != "SOURCE_DATE_EPOCH"}
    env.update(environment or {})
    build = tree.parent / (tree.name + "-build")
    shutil.rmtree(build, ignore_errors=True)
    result = subprocess.run([CMAKE, "-S", str(tree), "-B", str(build), "-G", "Ninja",
                             "-DZENTAVO_BUILD_WINDOW=OFF", "-DZENTAVO_BUILD_WIN32=OFF",
                             "-DZENTAVO_BUILD_TESTS=OFF", "-DZENTAVO_BUILD_BENCH=OFF"],
                            env=env, capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError("configuring failed:\n" + result.stdout + result.stderr)
    found = re.search(r"^-- Source date: ([0-9]+) from (.*)$", result.stdout, re.MULTILINE)
    if not found:
        raise AssertionError("configuring told no source date:\n" + result.stdout)
    return int(found.group(1)), found.group(2)


class EpochOfDate(unittest.TestCase):
    maxDiff = None

    def test_each_date_is_what_date_u_gives(self):
        result = subprocess.run([CMAKE, "-DDATES=" + ";".join(DATES), "-P",
                                 str(SOURCE / "tests" / "packaging" / "print_epoch_of_date.cmake")],
                                capture_output=True, text=True, check=True)
        reckoned = dict(line.split() for line in result.stderr.splitlines())
        self.assertEqual({date: int(reckoned[date]) for date in DATES}, {date: date_u(date) for date in DATES})


class SourceDate(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tree = WORK / "sources"
        copy_sources(cls.tree)

    def setUp(self):
        # Each case starts from the file as the checkout holds it, git's placeholder in it.
        shutil.copy2(SOURCE / "cmake" / "commit_time.txt", self.tree / "cmake" / "commit_time.txt")

    def test_a_copy_of_the_files_takes_the_release_date(self):
        date = release_date()
        self.assertEqual(configured_source_date(self.tree), (date_u(date), "the release date, %s "
                         "(neither a git checkout nor an archive)" % date))

    @unittest.skipUnless(in_git_checkout(), "not a git checkout: no archive to make")
    def test_an_archive_takes_the_last_commit_time(self):
        # The file as `git archive` writes it, with the attributes of the working tree.
        archived = subprocess.run(["git", "-C", str(SOURCE), "archive", "--worktree-attributes", "HEAD",
                                   "cmake/commit_time.txt"], check=True, capture_output=True).stdout
        subprocess.run(["tar", "-x", "-C", str(self.tree)], input=archived, check=True)
        commit_time = int(subprocess.run(["git", "-C", str(SOURCE), "log", "-1", "--format=%ct"], check=True,
                                         capture_output=True, text=True).stdout)
        self.assertEqual(configured_source_date(self.tree),
                         (commit_time, "the last commit, as git archive wrote it"))

    def test_the_environment_comes_first(self):
        self.assertEqual(configured_source_date(self.tree, {"SOURCE_DATE_EPOCH": "1234567890"}),
                         (1234567890, "SOURCE_DATE_EPOCH"))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    CMAKE, SOURCE, WORK = sys.argv[1], Path(sys.argv[2]).resolve(), Path(sys.argv[3])
    WORK.mkdir(parents=True, exist_ok=True)
    unittest.main(argv=sys.argv[:1], verbosity=2)
