#!/usr/bin/env bash
# Builds the .deb, checks its control fields and contents, the packaged binary's hardening
# and the package's SHA256SUMS, has lintian find nothing above info level in it (and no
# hardening tag at all), installs it with apt-get the way a user does, starts the installed
# program under a private Xvfb, waits for its window, ends it and removes the package again.
# Whatever fails, the package, the program and the X server do not outlive the script.
# usage: deb.sh CPACK BUILD_DIR WORK_DIR STAGE_DIR CXX
set -euo pipefail
cpack=$1 build=$2 work=$3 stage=$4 cxx=$5

window_timeout=30
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
# Waits for the dpkg lock instead of failing when something else is installing packages.
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -o DPkg::Lock::Timeout=300)

installed=0 app_pid='' xvfb_pid=''
cleanup() {
    # No errexit here: a failing kill or wait must not skip the steps after it.
    set +e
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    if [ $installed -eq 1 ]; then
        echo "cleanup: removing zentavo"
        "${apt[@]}" remove zentavo >/dev/null
    fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
die() { echo "FAIL: $*" >&2; exit 1; }

# The package is machine-wide state: another build tree's run of this test must wait its turn.
exec 9>/tmp/zentavo-deb-test.lock
flock -w 600 9 || die "another install test held /tmp/zentavo-deb-test.lock for 10 minutes"

is_installed() {
    dpkg-query -W -f='${db:Status-Status}' zentavo 2>/dev/null | grep -qx installed
}
# Installing over an existing copy would leave it behind, or remove it at the end.
is_installed && die "zentavo is already installed on this machine; remove it first (apt-get remove zentavo)"

echo "== building the package"
rm -rf "$work"
mkdir -p "$work"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work"
debs=("$work"/zentavo_*.deb)
{ [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ]; } || die "expected one zentavo_*.deb in $work, found: ${debs[*]}"
deb=${debs[0]}
[ "$(basename "$deb")" = "zentavo_1.00_$(dpkg --print-architecture).deb" ] \
    || die "unexpected package file name $(basename "$deb")"

echo "== control fields"
dpkg-deb -f "$deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zentavo ] || die "Package is '$(field Package)'"
[ "$(field Version)" = 1.00 ] || die "Version is '$(field Version)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || die "Architecture is '$(field Architecture)'"
[ "$(field Section)" = utils ] || die "Section is '$(field Section)'"
[ "$(field Maintainer)" = "The Zentavo project <zentavo@example.org>" ] || die "Maintainer is '$(field Maintainer)'"
[ "$(field Recommends)" = "fonts-noto-cjk, qt6-translations-l10n" ] || die "Recommends is '$(field Recommends)'"
[ "$(field Suggests)" = fcitx5-frontend-qt6 ] || die "Suggests is '$(field Suggests)'"
[ -n "$(field Description | sed -n 2p)" ] || die "Description has no long text"
# dpkg-shlibdeps writes each library package with the lowest version the binary needs.
depends=$(field Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6; do
    grep -Eq "(^|, )${package//+/\\+} \(>= [^)]+\)(,|$)" <<<"$depends" \
        || die "Depends lacks a versioned $package: $depends"
done

echo "== contents"
# The package must hold exactly what `cmake --install` puts in place.
diff <(cd "$stage" && find . -type f -printf '/%P\n' | sort) \
     <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's:^\./:/:; /[^/]$/p' | sort) \
    || die "package contents differ from the cmake --install layout (< install only, > package only)"
mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
file -b "$work/root/usr/bin/zentavo" | grep -q ', stripped' || die "packaged binary is not stripped"
changelog_version=$(zcat "$work/root/usr/share/doc/zentavo/changelog.gz" | dpkg-parsechangelog -l - -S Version) \
    || die "the packaged changelog does not parse"
[ "$changelog_version" = "$(field Version)" ] \
    || die "the changelog's latest entry is $changelog_version, the package $(field Version)"
(cd "$work" && sha256sum -c SHA256SUMS) || die "SHA256SUMS beside the package does not fit it"

echo "== hardening of the packaged binary"
bash "$(dirname "$0")/hardening.sh" "$work/root/usr/bin/zentavo" "$cxx"

echo "== lintian"
# Every tag is shown; an error or a warning fails the test, info and pedantic ones do not.
lintian --pedantic --display-info --fail-on error,warning "$deb" | tee "$work/lintian.txt" \
    || die "lintian reports errors or warnings in $(basename "$deb")"
# Its hardening tags are only info, but each is a flag the build lost.
! grep -E '^[EWIP]: [^ ]+ hardening-' "$work/lintian.txt" || die "lintian finds hardening missing"

echo "== installing $deb"
cd "$work"
installed=1  # set before the call: a half-finished install is removed as well
"${apt[@]}" install "./$(basename "$deb")"
is_installed || die "apt-get did not install zentavo"
[ -x /usr/bin/zentavo ] || die "/usr/bin/zentavo missing after install"

echo "== starting /usr/bin/zentavo under Xvfb"
# -displayfd picks a free display and writes its number once the server accepts clients.
# Neither it nor the program may inherit the lock, or a stray one would keep holding it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" 9>&- &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || die "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
display=:$(head -n 1 "$work/display")
[ "$display" != : ] || die "Xvfb reported no display"
export DISPLAY=$display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"

/usr/bin/zentavo >"$work/zentavo.log" 2>&1 9>&- &
app_pid=$!
# Qt's hidden client leader window is named after the application, and xdotool matches
# names without regard to case, so only a mapped window of our process counts.
window=$(timeout "$window_timeout" \
             xdotool search --sync --all --onlyvisible --pid "$app_pid" --name '^Zentavo$' | head -n 1) \
    || die "no window titled Zentavo within ${window_timeout}s; program output: $(cat "$work/zentavo.log")"
[ "$(xdotool getwindowname "$window")" = Zentavo ] || die "window title is '$(xdotool getwindowname "$window")'"
kill -0 "$app_pid" 2>/dev/null || die "zentavo exited after showing its window"
# On X11 the shell ties a window to its desktop entry through WM_CLASS.
wm_class=$(xprop -id "$window" WM_CLASS)
startup_class=$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/zentavo.desktop)
grep -Fq "\"$startup_class\"" <<<"$wm_class" \
    || die "StartupWMClass=$startup_class matches neither part of the window's $wm_class"
echo "window $window of pid $app_pid titled Zentavo, $wm_class"

kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=''

echo "== removing the package"
"${apt[@]}" remove zentavo
installed=0
is_installed && die "zentavo is still installed after apt-get remove"
[ ! -e /usr/bin/zentavo ] || die "/usr/bin/zentavo left behind after removal"
echo "deb OK"
