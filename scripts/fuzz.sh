#!/usr/bin/env bash
# The libFuzzer targets of tests/fuzz.
#   scripts/fuzz.sh                  lists the targets, one a line
#   scripts/fuzz.sh TARGET SECONDS   builds build/fuzz (clang, ASan, UBSan) and runs TARGET
#                                    for SECONDS from its seed corpus and regression inputs
#   scripts/fuzz.sh all SECONDS      the same for every target at once, side by side
# New corpus inputs go to build/fuzz/corpus/TARGET, never into the source tree. A finding
# ends the run with a non-zero status and names the file that holds its input; copied into
# tests/fuzz/regressions/TARGET/, it is replayed by CTest from then on.
# ZENTAVO_JOBS sets the parallel build jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."

# Every zentavo_add_fuzzer line of tests/fuzz/CMakeLists.txt is a target.
list_targets() {
    sed -n 's/^zentavo_add_fuzzer(\([A-Za-z0-9_]*\).*/\1/p' tests/fuzz/CMakeLists.txt
}

usage() {
    echo "usage: scripts/fuzz.sh [TARGET SECONDS | all SECONDS]; targets:" >&2
    list_targets >&2
    exit 2
}

if [ $# -eq 0 ]; then
    list_targets
    exit 0
fi
[ $# -eq 2 ] || usage
[[ $2 =~ ^[1-9][0-9]*$ ]] || usage
seconds=$2
if [ "$1" = all ]; then
    mapfile -t targets < <(list_targets)
else
    list_targets | grep -qx -- "$1" || usage
    targets=("$1")
fi

source scripts/packages.sh
install_missing "${FUZZ_PACKAGES[@]}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${ZENTAVO_JOBS:-$(nproc)}"

tree=build/fuzz
run_id=$(date -u +%Y%m%dT%H%M%SZ)

# Runs one target; its findings go to a folder of this run's own.
run_target() {
    local target=$1 findings=$tree/findings/$1-$run_id
    mkdir -p "$tree/corpus/$target" "$findings"
    "$tree/tests/fuzz/${target}_fuzzer" \
        -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$findings/" \
        "$tree/corpus/$target" "tests/fuzz/corpus/$target" "tests/fuzz/regressions/$target"
}

# Says what a finished run found, from its status and its findings folder.
report() {
    local target=$1 status=$2 findings=$tree/findings/$1-$run_id input
    if [ "$status" -eq 0 ]; then
        rmdir "$findings" 2>/dev/null || true
        echo "$target: no finding in ${seconds}s"
        return 0
    fi
    echo "FAIL: $target found a fault (status $status)" >&2
    for input in "$findings"/*; do
        [ -e "$input" ] && echo "  input: $input (keep it in tests/fuzz/regressions/$target/)" >&2
    done
    return 1
}

if [ ${#targets[@]} -eq 1 ]; then
    status=0
    run_target "${targets[0]}" || status=$?
    report "${targets[0]}" "$status"
    exit
fi

# Side by side, each into a log of its own, summed up as each ends.
mkdir -p "$tree/logs"
pids=()
for target in "${targets[@]}"; do
    run_target "$target" >"$tree/logs/$target.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    status=0
    wait "${pids[$i]}" || status=$?
    grep -E '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|average_exec_per_sec)' \
        "$tree/logs/$target.log" | sed "s/^/$target: /" || true
    if ! report "$target" "$status"; then
        echo "  log: $tree/logs/$target.log" >&2
        tail -n 30 "$tree/logs/$target.log" >&2
        failed=1
    fi
done
exit $failed
