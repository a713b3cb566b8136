# The flags the project's own code is built with, set on each of its targets rather than on
# its directories: the warnings; ASan and UBSan in a sanitizer build; libFuzzer's
# instrumentation in a fuzz build; the distribution's hardening in an optimised one
# (Hardening.cmake). What is built from others' sources, GoogleTest compiled for the cross
# build, keeps the flags its own project gives it.
#
# zentavo_set_build_flags_below(DIR) gives them to every target defined in DIR and the
# directories below it that hold our sources; the top CMakeLists.txt calls it once, last,
# so that a new target needs no line of its own to be built like the others.

include(Hardening)

set(zentavo_warning_options -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion)

set(zentavo_sanitizer_compile_options "")
set(zentavo_sanitizer_link_options "")
if(ZENTAVO_SANITIZE)
    list(APPEND zentavo_sanitizer_compile_options
        -fsanitize=undefined,address -fno-sanitize-recover=all -fno-omit-frame-pointer)
    list(APPEND zentavo_sanitizer_link_options -fsanitize=undefined,address -fno-sanitize-recover=all)
endif()
if(ZENTAVO_BUILD_FUZZERS)
    # Coverage for libFuzzer in every target; the fuzz targets link its driver themselves.
    list(APPEND zentavo_sanitizer_compile_options -fsanitize=fuzzer-no-link)
endif()

# The flags on one target: compile flags for its C++ sources (the Windows resource script
# takes none), link flags where it is linked.
function(zentavo_set_build_flags target)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        return()
    endif()
    set(compile_options
        ${zentavo_sanitizer_compile_options} ${zentavo_warning_options} ${zentavo_hardening_compile_options})
    list(TRANSFORM compile_options REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
    target_compile_options(${target} PRIVATE ${compile_options})
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
        target_link_options(${target} PRIVATE ${zentavo_sanitizer_link_options} ${zentavo_hardening_link_options})
    endif()
endfunction()

function(zentavo_set_build_flags_below directory)
    get_directory_property(source_dir DIRECTORY "${directory}" SOURCE_DIR)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source_dir}" ours)
    if(NOT ours)
        return()
    endif()
    get_directory_property(targets DIRECTORY "${directory}" BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        zentavo_set_build_flags(${target})
    endforeach()
    get_directory_property(subdirectories DIRECTORY "${directory}" SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        zentavo_set_build_flags_below("${subdirectory}")
    endforeach()
endfunction()
