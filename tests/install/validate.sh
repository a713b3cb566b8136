#!/usr/bin/env bash
# Validates the desktop entry, the AppStream metainfo and the manual page as installed, and
# checks that the names they use for each other, the binary and the icon resolve inside the
# install.
# usage: validate.sh STAGE_DIR
set -euo pipefail
stage=$1
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

share=$stage/usr/share
desktop=$share/applications/zentavo.desktop
metainfo=$share/metainfo/org.example.zentavo.metainfo.xml

# desktop-file-validate exits 0 on warnings; any message at all counts as a failure here.
if ! report=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$report" ]; then
    fail "desktop-file-validate: $report"
fi
appstreamcli validate --no-net --strict --pedantic "$metainfo" || fail "appstreamcli validate"
# validate-tree also looks up the desktop entry that the metainfo names as its launchable.
appstreamcli validate-tree --no-net --strict --pedantic "$stage" || fail "appstreamcli validate-tree"

# Only the [Desktop Entry] group holds these keys, so the first match is the right one.
desktop_key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }

exec_name=$(desktop_key Exec)
[ -x "$stage/usr/bin/${exec_name%% *}" ] || fail "Exec=$exec_name is not an installed program"

icon_name=$(desktop_key Icon)
for size in 16x16 24x24 32x32 48x48 64x64 256x256; do
    [ -f "$share/icons/hicolor/$size/apps/$icon_name.png" ] \
        || fail "Icon=$icon_name has no $size image in the hicolor theme"
done
[ -f "$share/icons/hicolor/scalable/apps/$icon_name.svg" ] \
    || fail "Icon=$icon_name has no scalable image in the hicolor theme"

[ "$(desktop_key Name)" = Zentavo ] || fail "Name is '$(desktop_key Name)', not Zentavo"
for key in 'Name\[zh_CN\]' 'Comment\[zh_CN\]'; do
    value=$(desktop_key "$key")
    # Needs at least one CJK ideograph (U+4E00 to U+9FFF), not just the English text again.
    printf '%s' "$value" | LC_ALL=C.UTF-8 grep -qP '[\x{4E00}-\x{9FFF}]' \
        || fail "${key//\\/} '$value' holds no Chinese characters"
done
[ "$(desktop_key Categories)" = 'Utility;' ] || fail "Categories is '$(desktop_key Categories)'"

metainfo_value() {  # text of the first element matching the sed pattern
    sed -n "s:.*$1\([^<]*\)<.*:\1:p" "$metainfo" | head -n 1
}
launchable=$(metainfo_value '<launchable type="desktop-id">')
[ "$launchable" = "$(basename "$desktop")" ] \
    || fail "metainfo launches '$launchable', but the desktop entry is $(basename "$desktop")"
binary=$(metainfo_value '<binary>')
[ -x "$stage/usr/bin/$binary" ] || fail "metainfo provides binary '$binary', which is not installed"
grep -Eq '<release version="1\.00" date="[0-9]{4}-[0-9]{2}-[0-9]{2}"' "$metainfo" \
    || fail "metainfo has no dated release 1.00"

# The manual page formats with no message at all, the way lintian reads it (man on a UTF-8
# terminal) and from groff itself with every warning on.
manual=$share/man/man1/zentavo.1.gz
if [ -f "$manual" ]; then
    report=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null) \
        || fail "man cannot format $manual"
    [ -z "$report" ] || fail "man --warnings: $report"
    report=$(zcat "$manual" | LC_ALL=C.UTF-8 groff -ww -z -k -man -Tutf8 2>&1) || fail "groff cannot format $manual"
    [ -z "$report" ] || fail "groff -ww: $report"
    # What it must tell: the captions the window shows, and that the program takes no options.
    page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$manual" 2>/dev/null)
    captions=$(python3 "$(dirname "$0")/../support/expected_window.py" captions)
    while read -r caption; do
        grep -Fq "$caption" <<<"$page" || fail "the manual page does not name the caption $caption"
    done <<<"$captions"
    grep -q '^OPTIONS' <<<"$page" || fail "the manual page has no OPTIONS section"
else
    fail "no manual page at ${manual#"$stage"/}"
fi

[ $status -eq 0 ] && echo "desktop entry, metainfo and manual page OK"
exit $status
