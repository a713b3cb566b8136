#!/usr/bin/env bash
# Builds the digest engine and its benchmarks with g++ and with clang, then
# runs the two digest_bench programs in turn, round after round, so that both
# meet the same load on a shared machine. Prints, per size and compiler, the
# median over the rounds of DigestText's rate, OpenSSL's rate and their ratio
# within each run, and callgrind's instruction count per MiB, which does not
# depend on the load.
#
#   scripts/compare_compilers.sh [rounds]    (default 5)
# ZENTAVO_JOBS sets the parallel build jobs (default: all cores); ZENTAVO_BUILD_DIR the
# folder of the two trees and the runs' results (default: build/compare).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install_missing "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

rounds=${1:-5}
compilers=(g++ clang++-16)
out=$(realpath -m "${ZENTAVO_BUILD_DIR:-build/compare}")
jobs=${ZENTAVO_JOBS:-$(nproc)}
mkdir -p "$out"

for compiler in "${compilers[@]}"; do
    cmake -S . -B "$out/$compiler" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_COMPILER="$compiler" \
        -DZENTAVO_BUILD_WINDOW=OFF -DZENTAVO_BUILD_TESTS=OFF >/dev/null
    cmake --build "$out/$compiler" -j "$jobs" --target digest_bench digest_timing >/dev/null
done

rm -f "$out"/run-*.json
for round in $(seq "$rounds"); do
    for compiler in "${compilers[@]}"; do
        echo "round $round of $rounds: $compiler" >&2
        # The two digests alone: packing's own timing is not compared.
        "$out/$compiler/bench/digest_bench" --benchmark_repetitions=3 \
            --benchmark_filter='^(DigestText|OpenSslMd5)/' --benchmark_report_aggregates_only=true \
            --benchmark_out="$out/run-$round-$compiler.json" --benchmark_out_format=json >/dev/null
    done
done

# A 4 MiB digest under callgrind, counting only what DigestText runs.
for compiler in "${compilers[@]}"; do
    valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='zentavo::DigestText*' \
        "$out/$compiler/bench/digest_timing" 4 1 2>&1 \
        | sed -n "s/.*Collected : \([0-9]*\).*/$compiler \1/p"
done >"$out/instructions.txt"

python3 - "$out" "${compilers[@]}" <<'EOF'
import glob, json, statistics, sys

out, compilers = sys.argv[1], sys.argv[2:]
instructions = dict(line.split() for line in open(f"{out}/instructions.txt"))
print("median over the rounds (MB = 10^6 bytes); the ratio is taken within each run")
print(f"{'size':8} {'compiler':12} {'DigestText':>12} {'OpenSSL MD5':>12} {'ratio':>7}")
sizes = ["64B", "4KiB", "1MiB", "64MiB"]
for size in sizes:
    for compiler in compilers:
        ours, theirs, ratios = [], [], []
        for path in sorted(glob.glob(f"{out}/run-*-{compiler}.json")):
            rates = {b["run_name"]: b["bytes_per_second"] / 1e6
                     for b in json.load(open(path))["benchmarks"] if b.get("aggregate_name") == "median"}
            ours.append(rates[f"DigestText/{size}"])
            theirs.append(rates[f"OpenSslMd5/{size}"])
            ratios.append(ours[-1] / theirs[-1])
        print(f"{size:8} {compiler:12} {statistics.median(ours):7.1f} MB/s {statistics.median(theirs):7.1f} MB/s"
              f" {statistics.median(ratios):6.3f}x")
print()
for compiler in compilers:
    print(f"{compiler:12} {int(instructions[compiler]) / 4 / 1e6:.1f} million instructions per MiB digested")
EOF
