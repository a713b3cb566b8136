# Run by cpack on the packages it has just made, before it copies them out: gives a .deb's
# members the modes dpkg-deb gives them, whatever the umask, and records each package's
# SHA-256 in the SHA256SUMS beside it.

set(ar_magic "!<arch>\n")
set(ar_header_size 60)
# A member header: name 16, mtime 12, uid 6, gid 6, mode 8, size 10, then "`\n".
set(ar_mode_offset 40)
set(ar_size_offset 48)

# CPack writes a .deb's three members with the modes its files got from the umask
# (100664 under umask 002); dpkg-deb writes 100644 whatever the umask.
function(zentavo_fix_ar_member_modes archive)
    file(READ "${archive}" magic LIMIT 8)
    if(NOT magic STREQUAL ar_magic)
        message(FATAL_ERROR "${archive} is not an ar archive")
    endif()
    set(mode_field "${CPACK_TOPLEVEL_DIRECTORY}/ar_mode_field")
    file(WRITE "${mode_field}" "100644  ")
    file(SIZE "${archive}" archive_size)
    set(at 8)
    while(at LESS archive_size)
        file(READ "${archive}" header OFFSET ${at} LIMIT ${ar_header_size})
        string(SUBSTRING "${header}" ${ar_size_offset} 10 member_size)
        string(STRIP "${member_size}" member_size)
        if(NOT member_size MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${archive}: no ar member header at offset ${at}")
        endif()
        math(EXPR mode_at "${at} + ${ar_mode_offset}")
        # CMake writes no bytes into the middle of a file; dd does, in place.
        execute_process(COMMAND dd "of=${archive}" bs=1 seek=${mode_at} conv=notrunc status=none
            INPUT_FILE "${mode_field}" RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "dd could not rewrite the member modes of ${archive}")
        endif()
        # Members start on even offsets.
        math(EXPR at "${at} + ${ar_header_size} + ${member_size} + ${member_size} % 2")
    endwhile()
    file(REMOVE "${mode_field}")
endfunction()

# SHA256SUMS in the output directory lists every package made there, one line each as
# sha256sum writes them, in name order; a package made again replaces its line.
function(zentavo_record_sha256 package)
    set(sums_file "${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS")
    get_filename_component(name "${package}" NAME)
    file(SHA256 "${package}" sum)
    set(entries "${name}|${sum}  ${name}")
    if(EXISTS "${sums_file}")
        file(STRINGS "${sums_file}" lines)
        foreach(line IN LISTS lines)
            # 64 hex digits, two spaces, the name.
            string(SUBSTRING "${line}" 66 -1 line_name)
            if(NOT line_name STREQUAL name)
                list(APPEND entries "${line_name}|${line}")
            endif()
        endforeach()
    endif()
    list(SORT entries)
    set(text "")
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE "^[^|]*[|]" "" line "${entry}")
        string(APPEND text "${line}\n")
    endforeach()
    file(WRITE "${sums_file}" "${text}")
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.deb$")
        zentavo_fix_ar_member_modes("${package}")
    endif()
    zentavo_record_sha256("${package}")
endforeach()
