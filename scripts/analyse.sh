#!/usr/bin/env bash
# Static analysis: clang-tidy over the compile commands of build/release and of build/windows
# (the MinGW-w64 cross build; both build the benchmarks too), cppcheck over the C++ sources and
# pyflakes over the Python files.
# Fails on any finding. Needs both trees configured (scripts/test.sh builds them first).
# ZENTAVO_JOBS sets the parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${ZENTAVO_JOBS:-$(nproc)}

# One clang-tidy run, called back through xargs: TREE FILE, its output into the log folder.
if [ "${1:-}" = --tidy-one ]; then
    tree=$2 file=$3 log=$ZENTAVO_ANALYSE_LOG
    extra=()
    if [ "$tree" = windows ]; then
        read -r -a extra <<<"$ZENTAVO_WINDOWS_TIDY_ARGS"
    fi
    out="$log/$tree.$(echo "${file#"$root"/}" | tr / _).txt"
    if ! clang-tidy -p "build/$tree" --quiet "${extra[@]}" "$file" >"$out" 2>&1; then
        echo "clang-tidy ($tree): $file" >>"$log/failed"
    fi
    exit 0
fi

for tree in release windows; do
    if [ ! -f "build/$tree/compile_commands.json" ]; then
        echo "analyse.sh: build/$tree/compile_commands.json is missing; configure the $tree preset first" >&2
        exit 2
    fi
done

log=$(mktemp -d "${TMPDIR:-/tmp}/zentavo-analyse.XXXXXX")
trap 'rm -rf "$log"' EXIT
export ZENTAVO_ANALYSE_LOG=$log

# The tree's own translation units of a build tree, largest first so that the longest runs
# start early; not the sources generated into build/.
sources() {
    python3 - "$root" "build/$1/compile_commands.json" <<'PY'
import json, os, sys
root, commands = sys.argv[1], sys.argv[2]
files = {entry["file"] for entry in json.load(open(commands))}
ours = [f for f in files
        if f.startswith(root + "/") and not f.startswith(root + "/build/")
        and f.endswith(".cpp")]
for f in sorted(ours, key=lambda f: -os.path.getsize(f)):
    print(f)
PY
}

# clang has no MinGW-w64 toolchain of its own here: it gets the target, and the C++ and
# Windows headers of the cross compiler, in the order that compiler searches them, with
# clang's own builtin headers in place of GCC's.
windows_cxx=$(python3 -c 'import json, shlex, sys; print(shlex.split(json.load(open(sys.argv[1]))[0]["command"])[0])' \
    build/windows/compile_commands.json)
windows_args=(--extra-arg=--target=i686-w64-mingw32 --extra-arg=-nostdlibinc)
while read -r dir; do
    dir=$(realpath "$dir")
    case $dir in
        */c++*) windows_args+=("--extra-arg=-isystem$dir") ;;
        */i686-w64-mingw32/include) windows_args+=("--extra-arg=-idirafter$dir") ;;
    esac
done < <("$windows_cxx" -xc++ -E -v - </dev/null 2>&1 | sed -n '/#include <...>/,/^End of/p' | sed -n 's/^ //p')
export ZENTAVO_WINDOWS_TIDY_ARGS="${windows_args[*]}"

echo "== clang-tidy, build/release and build/windows ($jobs jobs)"
{ sources release | sed 's/^/release /'; sources windows | sed 's/^/windows /'; } |
    xargs -P "$jobs" -L 1 "$0" --tidy-one &
tidy=$!

echo "== cppcheck"
# The sources themselves, headers included, with the libraries' descriptions instead of
# their headers; false findings are suppressed in place (cppcheck-suppress, with the reason).
# It takes a few seconds, beside clang-tidy.
cppcheck_status=0
cppcheck --enable=warning,performance,portability --std=c++20 --inline-suppr \
    --error-exitcode=1 --quiet -j 4 -I . \
    --library=googletest --library=qt --library=windows --library=posix \
    app bench digest resources tests text window >"$log/cppcheck.txt" 2>&1 || cppcheck_status=$?

echo "== pyflakes"
pyflakes_status=0
git ls-files -z 'tests/*.py' 'scripts/*.py' 'bench/*.py' | xargs -0 pyflakes3 >"$log/pyflakes.txt" 2>&1 \
    || pyflakes_status=$?

wait "$tidy"

failed=0
if [ -s "$log/failed" ]; then
    sort "$log/failed"
    for out in "$log"/release.* "$log"/windows.*; do
        if grep -q -E '(warning|error):' "$out"; then
            cat "$out"
        fi
    done
    failed=1
fi
if [ "$cppcheck_status" -ne 0 ] || [ -s "$log/cppcheck.txt" ]; then
    echo "cppcheck:"
    cat "$log/cppcheck.txt"
    failed=1
fi
if [ "$pyflakes_status" -ne 0 ]; then
    echo "pyflakes:"
    cat "$log/pyflakes.txt"
    failed=1
fi
if [ "$failed" -ne 0 ]; then
    echo "analyse.sh: the findings above need fixing, or a suppression with its reason" >&2
    exit 1
fi
echo "analyse.sh: no findings"
