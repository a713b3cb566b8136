# Sourced by prefix.sh and run.sh: the environment in which wine runs our programs as
# on a Chinese (PRC) Windows.

# wine_environment PREFIX: exports what every wine command of PREFIX needs.
wine_environment() {
    export WINEPREFIX="$1"
    # A 32-bit Windows; wine asks no questions about Mono or Gecko, which nothing here uses.
    export WINEARCH=win32
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export WINEDEBUG="${WINEDEBUG:--all}"
    # Wine takes the ANSI code page from the Unix locale: zh_CN gives code page 936.
    export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
    unset LANGUAGE
    if ! locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
        # Not installed system-wide: compile it beside the prefix, which needs no root.
        local locales="$1.locale"
        if [ ! -d "$locales/zh_CN.UTF-8" ]; then
            mkdir -p "$locales"
            localedef -c -i zh_CN -f UTF-8 "$locales/zh_CN.UTF-8" || [ -d "$locales/zh_CN.UTF-8" ]
        fi
        export LOCPATH="$locales"
    fi
}
