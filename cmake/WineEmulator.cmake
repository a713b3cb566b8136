# Runs the cross-built Windows test programs under wine, in a prefix of this build
# tree set up like a Chinese (PRC) Windows (tests/wine/prefix.sh). CTest and
# gtest_discover_tests start every target program through the emulator.
#
# wine_prefix is a build step, so the prefix is there before the first test
# program is discovered; run.sh makes it too when it is missing, and a lock keeps
# parallel callers from making it twice.

find_program(ZENTAVO_WINE wine DOC "wine, to run the Windows test programs (Debian wine, wine32:i386)")
if(NOT ZENTAVO_WINE)
    message(WARNING "wine not found: the Windows test programs cannot run. Install wine and wine32:i386.")
endif()

set(ZENTAVO_WINE_DIR "${PROJECT_SOURCE_DIR}/tests/wine")
set(ZENTAVO_WINE_PREFIX "${PROJECT_BINARY_DIR}/wine/headless"
    CACHE PATH "Wine prefix for the console test programs")

if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${ZENTAVO_WINE_DIR}/run.sh;--headless;${ZENTAVO_WINE_PREFIX}")
endif()

add_custom_target(wine_prefix ALL
    COMMAND "${ZENTAVO_WINE_DIR}/prefix.sh" --if-missing "${ZENTAVO_WINE_PREFIX}"
    COMMENT "Wine prefix for the tests: ${ZENTAVO_WINE_PREFIX}"
    VERBATIM)

# Every program built below DIRECTORY waits for the prefix.
function(zentavo_programs_need_wine_prefix directory)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            add_dependencies(${target} wine_prefix)
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        zentavo_programs_need_wine_prefix("${subdirectory}")
    endforeach()
endfunction()
