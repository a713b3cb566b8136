# The hardening Debian gives its own packages, for every target of our own in an optimised
# build: sets zentavo_hardening_compile_options and zentavo_hardening_link_options, which
# BuildFlags.cmake puts on each target.
#
# Linux: what `DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags` gives on Debian 12
# (stack protector, fortified libc calls, format checks, full RELRO with immediate binding,
# and the warning about build dates), without its -g -O2 and -ffile-prefix-map: the build
# type keeps its own optimisation, so the benchmarks measure the code users run. On top,
# what newer dpkg adds: stack clash protection and, on x86, control-flow protection (CET).
#
# Windows (MinGW-w64): the stack protector (libssp, linked statically like the rest of the
# runtime) and fortified calls. DYNAMIC_BASE, NX_COMPAT and .reloc are binutils' defaults;
# NO_SEH, which bars frame-based SEH handlers in the image, holds because nothing
# registers one: C++ exceptions unwind by DWARF tables (the dw2 runtime), and the CRT
# catches what escapes with SetUnhandledExceptionFilter. The exe check scans for code that
# would link a handler into the SEH chain.
#
# The sanitizer and fuzz builds stay as they are: ASan replaces the checks fortify adds,
# and glibc's fortify warns without optimisation.

option(ZENTAVO_HARDENING "Build with the distribution's hardening flags" ON)
set(zentavo_hardening_compile_options "")
set(zentavo_hardening_link_options "")
if(NOT ZENTAVO_HARDENING OR ZENTAVO_SANITIZE OR ZENTAVO_BUILD_FUZZERS)
    return()
endif()

include(CheckCXXCompilerFlag)

# -Wdate-time: __DATE__ and __TIME__ would make every build differ.
set(zentavo_hardening_compile -fstack-protector-strong -Wformat -Werror=format-security -Wdate-time)
if(NOT WIN32)
    foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection)
        string(MAKE_C_IDENTIFIER "ZENTAVO_HAS${flag}" has_flag)
        check_cxx_compiler_flag("${flag}" ${has_flag})
        if(${has_flag})
            list(APPEND zentavo_hardening_compile "${flag}")
        endif()
    endforeach()
endif()
# Fortify needs the optimiser to know object sizes; a compiler that defines it already
# (Ubuntu's) would warn about the redefinition.
set(zentavo_hardening_compile_options ${zentavo_hardening_compile}
    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>" "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")

if(WIN32)
    # The driver links libssp only when it sees the flag at link time. Every Windows
    # program, the tests too, so that the in-process tests run as Zentavo.exe is linked.
    set(zentavo_hardening_link_options -fstack-protector-strong LINKER:--no-seh)
else()
    set(zentavo_hardening_link_options LINKER:-z,relro LINKER:-z,now)
endif()
