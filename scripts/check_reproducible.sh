#!/usr/bin/env bash
# Builds the four outputs a user can download a second time and compares them byte for byte
# with those of this checkout's build trees (build/windows and build/release, as test.sh
# builds them): Zentavo.exe, the Linux program zentavo, the .deb and the Windows zip.
#
# The first packages are made from those trees with umask 022 in UTC. The second build
# starts from the sources as a distributor gets them, in another directory, with fresh file
# dates, umask 002, the time zone Asia/Shanghai and, where faketime is installed, a clock
# 400 days ahead: from a git checkout, the `git archive` of its last commit (no .git, the
# commit's time written into it), with the working tree's changes on top; from a tree
# without git, a copy of it. Neither is given a source date: the archive carries the time
# the checkout's build took from git. A SOURCE_DATE_EPOCH set here is passed on.
#
# Prints the SHA-256 of each output from both builds; names every output that differs and,
# where diffoscope is installed, shows how. Exit status 1 if any differs.
# usage: scripts/check_reproducible.sh [WORK_DIR]   (default: build/reproducible)
# ZENTAVO_JOBS sets the parallel jobs of the second build (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD
work=$(realpath -m "${1:-build/reproducible}")
jobs=${ZENTAVO_JOBS:-$(nproc)}

die() { echo "FAIL: $*" >&2; exit 1; }

first_exe=$checkout/build/windows/app/win32/Zentavo.exe
first_elf=$checkout/build/release/app/zentavo
for tree in build/windows build/release; do
    [ -f "$tree/CPackConfig.cmake" ] || die "$tree is not configured; run scripts/test.sh (or its presets) first"
done
# Up to date first: a commit since they were built configures them again, with its time.
cmake --build build/windows -j "$jobs" >/dev/null
cmake --build build/release -j "$jobs" >/dev/null

rm -rf "$work"
mkdir -p "$work/first" "$work/second"
# Another path, of another length, outside the checkout.
second_root=$(mktemp -d /tmp/zentavo-second-build.XXXXXXXX)
src=$second_root/sources/zentavo

echo "== first packages: $work/first (umask 022, UTC)"
(
    umask 022
    export TZ=UTC
    cpack -G ZIP --config build/windows/CPackConfig.cmake -B "$work/first" >/dev/null
    cpack -G DEB --config build/release/CPackConfig.cmake -B "$work/first" >/dev/null
)

echo "== copying the sources to $src"
mkdir -p "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1 \
        && [ "$(realpath "$(git rev-parse --show-toplevel)")" = "$checkout" ]; then
    git archive --format=tar HEAD | tar -x -m -C "$src"
    # The working tree's changes since that commit: changed and new files, and deletions.
    git ls-files -z --modified --others --exclude-standard \
        | while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done \
        | tar --null -T - -c | tar -x -m -C "$src"
    git ls-files -z --deleted | while IFS= read -r -d '' file; do rm -f "$src/$file"; done
else
    tar -c --exclude='./build*' --exclude=./.git . | tar -x -m -C "$src"
fi
source_date=${SOURCE_DATE_EPOCH:-}

clock=()
if command -v faketime >/dev/null; then
    clock=(faketime -f +400d)
    echo "== second build: umask 002, Asia/Shanghai, the clock 400 days ahead ($("${clock[@]}" date -u +%F))"
else
    echo "== second build: umask 002, Asia/Shanghai (no faketime: the clock as it is)"
fi
(
    umask 002
    export TZ=Asia/Shanghai
    if [ -n "$source_date" ]; then
        export SOURCE_DATE_EPOCH=$source_date
    else
        unset SOURCE_DATE_EPOCH
    fi
    cd "$src"
    # Only what ships: the tests and benchmarks change no byte of it.
    "${clock[@]}" cmake --preset windows -DZENTAVO_BUILD_TESTS=OFF >"$work/second/windows.log"
    "${clock[@]}" cmake --build --preset windows -j "$jobs" >>"$work/second/windows.log"
    "${clock[@]}" cmake --preset release -DZENTAVO_BUILD_TESTS=OFF -DZENTAVO_BUILD_BENCH=OFF \
        >"$work/second/release.log"
    "${clock[@]}" cmake --build --preset release -j "$jobs" >>"$work/second/release.log"
    "${clock[@]}" cpack -G ZIP --config build/windows/CPackConfig.cmake -B "$work/second" >/dev/null
    "${clock[@]}" cpack -G DEB --config build/release/CPackConfig.cmake -B "$work/second" >/dev/null
) || die "the second build failed; its output is in $work/second/*.log"
grep -h -o 'Source date: .*' "$work/second/windows.log" "$work/second/release.log" | sort -u | sed 's/^/   second build: /'
cp "$src/build/windows/app/win32/Zentavo.exe" "$src/build/release/app/zentavo" "$work/second/"
cp "$first_exe" "$first_elf" "$work/first/"

outputs=(Zentavo.exe zentavo "$(cd "$work/first" && ls zentavo_*.deb)" "$(cd "$work/first" && ls Zentavo-*-win32.zip)")

echo "== SHA-256, first and second build"
differ=()
for output in "${outputs[@]}"; do
    first=$(sha256sum "$work/first/$output" | cut -d' ' -f1)
    second=$(sha256sum "$work/second/$output" | cut -d' ' -f1)
    printf '%s  %s\n%s  %s\n' "$first" "first/$output" "$second" "second/$output"
    if ! cmp -s "$work/first/$output" "$work/second/$output"; then
        differ+=("$output")
    fi
done

# The sums cpack wrote beside the packages list them both, and fit them.
for side in first second; do
    (cd "$work/$side" && sha256sum --quiet -c SHA256SUMS) || die "$side/SHA256SUMS does not fit the packages"
    [ "$(wc -l <"$work/$side/SHA256SUMS")" -eq 2 ] || die "$side/SHA256SUMS does not list the two packages"
done
cmp -s "$work/first/SHA256SUMS" "$work/second/SHA256SUMS" || differ+=(SHA256SUMS)

if [ ${#differ[@]} -eq 0 ]; then
    echo "reproducible: the second build gave the same bytes"
    rm -rf "$second_root"
    exit 0
fi
echo "the second build's tree stays in $second_root for a look" >&2
for output in "${differ[@]}"; do
    echo "DIFFERS: $output ($work/first/$output, $work/second/$output)" >&2
    if command -v diffoscope >/dev/null; then
        diffoscope --no-progress --max-report-size 200000 --text - \
            "$work/first/$output" "$work/second/$output" | head -n 200 >&2 || true
    else
        cmp "$work/first/$output" "$work/second/$output" | head -n 5 >&2 || true
        echo "(install diffoscope to see why)" >&2
    fi
done
die "not reproducible: ${differ[*]}"
