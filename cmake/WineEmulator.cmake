# Runs the cross-built Windows test programs under wine, in a prefix of this build
# tree set up like a Chinese (PRC) Windows (tests/wine/prefix.sh). CTest and
# gtest_discover_tests start every target program through the emulator.
#
# Building needs no wine: test programs list their cases when CTest starts, not
# after linking. wine_prefix makes the prefix while building, where wine is
# there, so that CTest starts at once; run.sh makes it too when it is missing,
# and a lock keeps parallel callers from making it twice.

find_program(ZENTAVO_WINE wine DOC "wine, to run the Windows test programs (Debian wine, wine32:i386)")
if(NOT ZENTAVO_WINE)
    message(WARNING "wine not found: Zentavo.exe builds, but its tests cannot run. "
                    "Install wine and wine32:i386.")
endif()
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

set(ZENTAVO_WINE_DIR "${PROJECT_SOURCE_DIR}/tests/wine")
set(ZENTAVO_WINE_PREFIX "${PROJECT_BINARY_DIR}/wine/headless"
    CACHE PATH "Wine prefix for the console test programs")

if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${ZENTAVO_WINE_DIR}/run.sh;--headless;${ZENTAVO_WINE_PREFIX}")
endif()

if(ZENTAVO_WINE)
    set(zentavo_wine_prefix_in_all ALL)
endif()
add_custom_target(wine_prefix ${zentavo_wine_prefix_in_all}
    COMMAND "${ZENTAVO_WINE_DIR}/prefix.sh" --if-missing "${ZENTAVO_WINE_PREFIX}"
    COMMENT "Wine prefix for the tests: ${ZENTAVO_WINE_PREFIX}"
    VERBATIM)
