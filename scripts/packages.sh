# Sourced by run.sh and test.sh: the Debian packages each needs, and the step that installs them.

# What building and running the program needs.
RUN_PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libgl-dev qt6-translations-l10n
    fonts-noto-cjk
)

# What the tests, the benchmarks and the packaging checks need on top.
TEST_PACKAGES=(
    libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
    python3
    xvfb xauth xdotool xclip x11-apps x11-utils imagemagick
    desktop-file-utils appstream
    dpkg-dev file lintian man-db
    # The hardening of the packaged binary, and the reproducibility check's second build:
    # its later clock and, where outputs differ, the report of how.
    devscripts faketime diffoscope-minimal
    binutils-mingw-w64-i686
    libx11-dev
    icu-devtools
    tesseract-ocr tesseract-ocr-eng tesseract-ocr-chi-sim
    # The Qt window tests run again with Noto Sans Mono, which declares no spacing, as
    # the monospace face, as many desktops have it.
    fonts-noto-mono
    ibus ibus-libpinyin dbus-daemon libglib2.0-bin
    # The screen reader whose speech the end-to-end cases read, and the
    # accessibility bus it and Qt meet on.
    orca speech-dispatcher at-spi2-core python3-pyatspi
    g++-mingw-w64-i686 googletest
    wine wine32:i386 fonts-wqy-microhei locales
    # Without it wine polls the X clipboard only every 2 s, so a paste may bring the old text.
    libxfixes3:i386
    # The layout check and the static analysis (scripts/check_format.sh, scripts/analyse.sh).
    clang-format clang-tidy cppcheck pyflakes3
)

# What the fuzz targets need on top (scripts/fuzz.sh): clang with its libFuzzer and
# sanitizer runtimes; OpenSSL, their MD5 reference, is among the test packages.
FUZZ_PACKAGES=(clang-16 libclang-rt-16-dev libssl-dev)

# What comparing compilers and counting instructions needs, beside the benchmarks;
# scripts/compare_compilers.sh installs them itself, and scripts/test.sh for its short run.
BENCH_PACKAGES=(clang-16 valgrind llvm)

# Installs those of the given packages that are not installed yet; apt-get runs
# through sudo unless we are root already.
install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        as_root=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    # 32-bit packages (wine32:i386) need their architecture known to dpkg.
    if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${as_root[@]}" dpkg --add-architecture i386
    fi
    # Another install on the machine holds dpkg's lock for a while; wait for it
    # rather than fail.
    local wait_for_lock=(-o DPkg::Lock::Timeout=900)
    "${as_root[@]}" apt-get "${wait_for_lock[@]}" update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get "${wait_for_lock[@]}" install -y --no-install-recommends "${missing[@]}"
}
