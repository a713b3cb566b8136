# The one time every output carries: Zentavo.exe's PE header, the file dates in the Qt
# program's embedded resources, and every entry of the .deb and the zip. Built from the
# same sources with the same tools, the outputs are then the same bytes wherever, whenever
# and by whom they are built.
#
# The time is, in this order:
#   1. SOURCE_DATE_EPOCH from the environment at configure time, if set (seconds since
#      1970-01-01 UTC, the reproducible-builds.org convention);
#   2. the committer time of the last commit, when the source tree is a git checkout;
#   3. the same time as `git archive` wrote it into cmake/commit_time.txt (the file's
#      export-subst attribute), for a tree unpacked from such an archive;
#   4. 00:00 UTC of ZENTAVO_RELEASE_DATE, for a tree with neither (a copy of the files).
# It is read at every configure, and a new commit, checkout or branch switch configures
# again, so a build tree never keeps an old commit's time.
#
# Sets ZENTAVO_SOURCE_DATE_EPOCH and ZENTAVO_SOURCE_DATE_ORIGIN (where it came from).

include(EpochOfDate)

function(zentavo_source_date_from_git out_epoch)
    set(${out_epoch} "" PARENT_SCOPE)
    find_package(Git QUIET)
    if(NOT Git_FOUND OR NOT EXISTS "${PROJECT_SOURCE_DIR}/.git")
        return()
    endif()
    set(git "${GIT_EXECUTABLE}" -C "${PROJECT_SOURCE_DIR}")
    # A tree unpacked inside some other repository must not take that one's time.
    execute_process(COMMAND ${git} rev-parse --show-toplevel
        OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_VARIABLE why)
    if(NOT failed)
        file(REAL_PATH "${top}" top)
        file(REAL_PATH "${PROJECT_SOURCE_DIR}" source)
        if(NOT top STREQUAL source)
            return()
        endif()
        execute_process(COMMAND ${git} log -1 --format=%ct
            OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_VARIABLE why)
    endif()
    if(failed OR NOT epoch MATCHES "^[0-9]+$")
        message(WARNING "git could not give the last commit's time (${why}); "
                        "the release date stands in for it")
        return()
    endif()

    # Configure again when HEAD moves: HEAD itself (a checkout, a detached commit) and the
    # branch it names, loose or packed. Only files that exist: Ninja fails on a missing one.
    set(watched HEAD)
    execute_process(COMMAND ${git} symbolic-ref -q HEAD
        OUTPUT_VARIABLE branch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE detached)
    if(NOT detached)
        list(APPEND watched "${branch}" packed-refs)
    endif()
    foreach(name IN LISTS watched)
        execute_process(COMMAND ${git} rev-parse --path-format=absolute --git-path "${name}"
            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
        if(NOT failed AND EXISTS "${path}")
            set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
        endif()
    endforeach()
    set(${out_epoch} "${epoch}" PARENT_SCOPE)
endfunction()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ZENTAVO_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
    set(ZENTAVO_SOURCE_DATE_ORIGIN "SOURCE_DATE_EPOCH")
    if(NOT ZENTAVO_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${ZENTAVO_SOURCE_DATE_EPOCH}', "
                            "not a whole number of seconds since 1970-01-01 UTC")
    endif()
else()
    zentavo_source_date_from_git(ZENTAVO_SOURCE_DATE_EPOCH)
    set(ZENTAVO_SOURCE_DATE_ORIGIN "the last commit")
    if(ZENTAVO_SOURCE_DATE_EPOCH STREQUAL "")
        # Outside an archive the file still holds git's placeholder, which is no number.
        set(zentavo_commit_time_file "${PROJECT_SOURCE_DIR}/cmake/commit_time.txt")
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
            "${zentavo_commit_time_file}")
        file(STRINGS "${zentavo_commit_time_file}" zentavo_commit_time LIMIT_COUNT 1)
        if(zentavo_commit_time MATCHES "^[0-9]+$")
            set(ZENTAVO_SOURCE_DATE_EPOCH "${zentavo_commit_time}")
            set(ZENTAVO_SOURCE_DATE_ORIGIN "the last commit, as git archive wrote it")
        endif()
    endif()
    if(ZENTAVO_SOURCE_DATE_EPOCH STREQUAL "")
        zentavo_epoch_of_date("${ZENTAVO_RELEASE_DATE}" ZENTAVO_SOURCE_DATE_EPOCH)
        set(ZENTAVO_SOURCE_DATE_ORIGIN "the release date, ${ZENTAVO_RELEASE_DATE} (neither a git checkout nor an archive)")
    endif()
endif()

message(STATUS "Source date: ${ZENTAVO_SOURCE_DATE_EPOCH} from ${ZENTAVO_SOURCE_DATE_ORIGIN}")

# A command prefix that runs a build step with the source date in its environment: GNU ld
# writes it as the PE time stamp, Qt's rcc as the embedded files' dates.
# As a list for the launcher properties, and as a shell command line for RULE_LAUNCH_CUSTOM.
set(ZENTAVO_WITH_SOURCE_DATE "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${ZENTAVO_SOURCE_DATE_EPOCH}")
set(ZENTAVO_WITH_SOURCE_DATE_COMMAND_LINE
    "\"${CMAKE_COMMAND}\" -E env SOURCE_DATE_EPOCH=${ZENTAVO_SOURCE_DATE_EPOCH}")
