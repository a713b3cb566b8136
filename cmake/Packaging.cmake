# What the .deb (packaging/) and the Windows zip (packaging/windows/) share: the same bytes
# from the same sources whatever the umask, time zone or clock of the machine packing them,
# and a SHA256SUMS beside the packages.

# Directories that installing creates are 0755, as Debian wants them, not what the umask
# leaves (0775 under 002).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# CPack sets every entry's time to SOURCE_DATE_EPOCH and leaves the gzip time out; the
# project config file gives it the source date and UTC for the zip's local-time dates.
configure_file("${PROJECT_SOURCE_DIR}/packaging/cpack/project_config.cmake.in"
    "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/cpack/post_build.cmake")
