#!/usr/bin/env bash
# Checks that the staged install holds exactly the files a desktop needs, where it looks
# for them, and that the icons have the sizes their folders promise.
# usage: check_layout.sh STAGE_DIR
set -euo pipefail
stage=$1
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

icon_sizes=(16 24 32 48 64 256)
expected=(
    usr/bin/zentavo
    usr/share/applications/zentavo.desktop
    usr/share/doc/zentavo/changelog.gz
    usr/share/doc/zentavo/copyright
    usr/share/icons/hicolor/scalable/apps/zentavo.svg
    usr/share/man/man1/zentavo.1.gz
    usr/share/metainfo/org.example.zentavo.metainfo.xml
)
for size in "${icon_sizes[@]}"; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/zentavo.png")
done

# A stray header, library or misplaced file shows up here as well as a missing one.
if ! difference=$(diff <(printf '%s\n' "${expected[@]}" | sort) \
                       <(cd "$stage" && find . -type f -printf '%P\n' | sort)); then
    fail "installed files differ from the expected layout (< missing, > unexpected):"
    echo "$difference" >&2
fi

binary=$stage/usr/bin/zentavo
if [ -f "$binary" ]; then
    [ -x "$binary" ] || fail "usr/bin/zentavo is not executable"
    file -b "$binary" | grep -Eq '^ELF .* (pie )?executable' \
        || fail "usr/bin/zentavo is not an ELF executable: $(file -b "$binary")"
fi

for size in "${icon_sizes[@]}"; do
    icon=$stage/usr/share/icons/hicolor/${size}x${size}/apps/zentavo.png
    [ -f "$icon" ] || continue
    kind=$(file -b "$icon")
    case $kind in
        "PNG image data, $size x $size, "*) ;;
        *) fail "${size}x${size} icon is not a ${size}x${size} PNG: $kind" ;;
    esac
done

svg=$stage/usr/share/icons/hicolor/scalable/apps/zentavo.svg
if [ -f "$svg" ]; then
    file -b "$svg" | grep -q 'SVG' || fail "scalable icon is not SVG: $(file -b "$svg")"
fi

# gzip -9n: the header holds no file name and no time, so the bytes are the same in every
# build, and says the most compression was used (XFL 2).
for compressed in usr/share/doc/zentavo/changelog.gz usr/share/man/man1/zentavo.1.gz; do
    [ -f "$stage/$compressed" ] || continue
    header=$(od -An -tx1 -N10 "$stage/$compressed" | tr -d ' \n')
    # ID1 ID2 CM, FLG, MTIME (4 bytes), XFL, OS
    [[ $header =~ ^1f8b08(..)(........)(..) ]] || { fail "$compressed is not gzip: $header"; continue; }
    [ "${BASH_REMATCH[1]}" = 00 ] || fail "$compressed carries a file name or other extras (FLG ${BASH_REMATCH[1]})"
    [ "${BASH_REMATCH[2]}" = 00000000 ] || fail "$compressed carries a time stamp"
    [ "${BASH_REMATCH[3]}" = 02 ] || fail "$compressed is not compressed with gzip -9 (XFL ${BASH_REMATCH[3]})"
done

[ $status -eq 0 ] && echo "layout OK: ${#expected[@]} files"
exit $status
