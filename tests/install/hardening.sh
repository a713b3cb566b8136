#!/usr/bin/env bash
# Holds a Linux binary to Debian's hardening: every line of hardening-check must say yes,
# except where this system cannot give it, each exception checked for its reason here.
# The binary must also carry no RUNPATH or RPATH: it needs only the system's libraries.
# usage: hardening.sh BINARY CXX
# (CXX: the compiler that linked it, to find the start files it linked)
set -euo pipefail
binary=$1 cxx=$2

die() { echo "FAIL: $*" >&2; exit 1; }

report=$(hardening-check --verbose "$binary") || true
echo "$report"

# Fortify turns a call into its checked __*_chk form only where the compiler knows the
# size of the destination. The program's memcpy, memmove and memset calls all copy into
# or clear heap storage (vectors, strings, Qt's buffers) whose size is known only at run
# time, so hardening-check finds no protected call; any other unprotected function
# (strcpy, sprintf, read, ...) would be one fortify should have caught.
fortify_cannot_apply() {
    local unprotected
    unprotected=$(sed -n 's/^[[:space:]]*unprotected: //p' <<<"$report" | sort -u)
    [ -n "$unprotected" ] || return 1
    local other
    other=$(grep -vxE 'memcpy|memmove|memset' <<<"$unprotected" || true)
    if [ -n "$other" ]; then
        echo "unprotected calls that fortify could check: $other" >&2
        return 1
    fi
}

# The linker marks a program for CET (IBT and shadow stacks) only when every object it
# links is marked. Ours are (-fcf-protection); Debian 12's glibc start files are not.
cet_blocked_by_start_files() {
    local object path unmarked=()
    for object in Scrt1.o crti.o crtn.o; do
        path=$("$cxx" -print-file-name="$object")
        [ -f "$path" ] || continue
        readelf -n "$path" | grep -q 'x86 feature:.*IBT' || unmarked+=("$path")
    done
    if [ ${#unmarked[@]} -eq 0 ]; then
        echo "the start files are CET-marked, so the program should be too" >&2
        return 1
    fi
    echo "(no CET marking: these start files lack it: ${unmarked[*]})"
}

failures=()
while IFS= read -r line; do
    name=${line%%:*}
    name=${name#"${name%%[![:space:]]*}"}
    case "$name" in
        "Fortify Source functions") fortify_cannot_apply || failures+=("$line") ;;
        "Control flow integrity") cet_blocked_by_start_files || failures+=("$line") ;;
        *) failures+=("$line") ;;
    esac
done < <(grep -E '^ [^:]+: no\b' <<<"$report" || true)

# "unknown" is not "no": stack clash probes appear only in functions whose frame passes a
# page, and the program has none. Anything else unknown needs a look.
while IFS= read -r line; do
    failures+=("$line")
done < <(grep -E '^ [^:]+: unknown' <<<"$report" | grep -v '^ Stack clash protection:' || true)

while IFS= read -r line; do
    line=${line##*)}
    failures+=("library search path:${line##*([[:space:]])}")
done < <(readelf -d "$binary" | grep -E '\((RUNPATH|RPATH)\)' || true)

[ ${#failures[@]} -eq 0 ] || die "$binary:$(printf '\n  %s' "${failures[@]}")"
echo "hardening OK"
