"""Every C and C++ file of the Windows build is compiled for Windows 7 SP1
(_WIN32_WINNT and WINVER 0x0601): a target without them would see the newest
headers' calls, and a call Windows 7 lacks would only show when it fails to start.

Usage: check_windows_floor.py BUILD_DIR/compile_commands.json
"""

import json
import re
import shlex
import sys

WANTED = {"_WIN32_WINNT": "0x0601", "WINVER": "0x0601"}


def definitions(command):
    """The -D macros of a compile command, as name -> value."""
    found = {}
    arguments = shlex.split(command)
    for i, argument in enumerate(arguments):
        if argument == "-D" and i + 1 < len(arguments):
            argument = "-D" + arguments[i + 1]
        match = re.fullmatch(r"-D([A-Za-z_][A-Za-z0-9_]*)(?:=(.*))?", argument)
        if match:
            found[match.group(1)] = match.group(2)
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    with open(sys.argv[1], encoding="utf-8") as f:
        commands = json.load(f)
    if not commands:
        sys.exit("no compile commands")
    wrong = []
    for entry in commands:
        command = entry.get("command") or shlex.join(entry["arguments"])
        found = definitions(command)
        missing = {name: found.get(name) for name, value in WANTED.items() if found.get(name) != value}
        if missing:
            wrong.append(f"{entry['file']}: {missing}")
    if wrong:
        print("compiled without _WIN32_WINNT=0x0601 WINVER=0x0601:", *wrong, sep="\n  ")
        sys.exit(1)
    print(f"{len(commands)} files compiled for Windows 7 SP1")


if __name__ == "__main__":
    main()
