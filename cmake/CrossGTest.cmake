# GoogleTest for a cross build: the target has no GoogleTest package of its own, so
# it is compiled from Debian's sources (package googletest) with the cross compiler.
# Gives the same GTest::gtest and GTest::gtest_main targets as find_package(GTest).

set(ZENTAVO_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources to cross-build")
if(NOT EXISTS "${ZENTAVO_GTEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "No GoogleTest sources in ${ZENTAVO_GTEST_SOURCE_DIR}; "
                        "install Debian's googletest package.")
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# GoogleTest uses Windows' own threads there; this keeps it from looking for pthreads.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)

# Built with its own project's flags: our warnings and hardening are set on our targets only.
add_subdirectory("${ZENTAVO_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
