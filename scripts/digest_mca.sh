#!/usr/bin/env bash
# The engine's block loop as llvm-mca models it, a figure that no load on the
# machine changes: digest/digest.cpp compiled to assembly with the compile
# command of a release tree, the loop over the 64-byte blocks in DigestOfWords
# cut out of it, and llvm-mca run over that loop for AMD Zen 3 and Intel
# Skylake (what the loop calls in the same file counted in, once a block).
# Prints the instructions and the modelled cycles a block and a step.
#
#   scripts/digest_mca.sh [iterations]    (default 50)
# ZENTAVO_BUILD_DIR sets the tree it configures (default: build/mca); only its
# compile commands are used, nothing is built.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install_missing g++ cmake ninja-build python3 "${BENCH_PACKAGES[@]}"

iterations=${1:-50}
out=$(realpath -m "${ZENTAVO_BUILD_DIR:-build/mca}")

cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENTAVO_BUILD_WINDOW=OFF \
    -DZENTAVO_BUILD_TESTS=OFF -DZENTAVO_BUILD_BENCH=OFF >/dev/null

python3 - "$out" "$iterations" <<'EOF'
import json, re, shlex, subprocess, sys

out, iterations = sys.argv[1], int(sys.argv[2])
commands = json.load(open(f"{out}/compile_commands.json"))
entry = next(e for e in commands if e["file"].endswith("/digest/digest.cpp"))
arguments = shlex.split(entry["command"])
# The same command, giving assembly instead of an object file.
o = arguments.index("-o")
arguments[o + 1] = f"{out}/digest.s"
arguments.insert(o, "-S")
subprocess.run(arguments, cwd=entry["directory"], check=True)

lines = open(f"{out}/digest.s").read().splitlines()


def function(name_pattern):
    start = next(i for i, line in enumerate(lines) if re.match(rf"^{name_pattern}:$", line))
    end = next(i for i in range(start, len(lines)) if ".cfi_endproc" in lines[i])
    return lines[start:end]


def instructions(stretch):
    return [line for line in stretch if re.match(r"^\s+[a-z]", line)]


body = function(r"_Z\w*DigestOfWords\w*")
labels = {line[:-1]: i for i, line in enumerate(body) if re.match(r"^\.L\w+:$", line)}
# The block loop: the longest stretch that a jump back to its start closes.
loop = []
for i, line in enumerate(body):
    jump = re.match(r"^\s+j\w+\s+(\.L\w+)$", line)
    if jump and labels.get(jump.group(1), i) < i:
        loop = max(loop, instructions(body[labels[jump.group(1)] + 1:i + 1]), key=len)
# What the loop calls of this file (the preparation of a block) runs once a
# block too: its instructions stand in for the call, the return left out.
for i in reversed(range(len(loop))):
    call = re.match(r"^\s+call\s+(\S+)$", loop[i])
    if call and any(line == call.group(1) + ":" for line in lines):
        loop[i:i + 1] = [l for l in instructions(function(re.escape(call.group(1)))) if not re.match(r"^\s+ret", l)]
with open(f"{out}/block_loop.s", "w") as f:
    f.write("\n".join(loop) + "\n")

version = subprocess.run(["llvm-mca", "--version"], capture_output=True, text=True).stdout
version = re.search(r"LLVM version (\S+)", version).group(1)
print(f"llvm-mca {version}: the block loop of DigestOfWords, {iterations} iterations (a block is 64 steps)")
print(f"{'model':10} {'instructions':>12} {'a step':>7} {'cycles':>8} {'a step':>7}")
for cpu in ("znver3", "skylake"):
    report = subprocess.run(["llvm-mca", f"-mcpu={cpu}", f"-iterations={iterations}", f"{out}/block_loop.s"],
                            capture_output=True, text=True, check=True).stdout
    cycles = int(re.search(r"Total Cycles:\s+(\d+)", report).group(1)) / iterations
    print(f"{cpu:10} {len(loop):12} {len(loop) / 64:7.1f} {cycles:8.1f} {cycles / 64:7.2f}")
EOF
