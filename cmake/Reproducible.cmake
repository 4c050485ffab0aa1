# The same commit builds byte-identical programs and packages, whatever the checkout's path, the
# time of the build or the umask (./dev repro checks it).

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # File names in debug information and __FILE__ are relative to the source tree (the build
    # folders are inside it).
    add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
    if(WIN32)
        # A PE file's header and export table otherwise get the time of the link.
        add_link_options(LINKER:--no-insert-timestamp)
    else()
        # The build id is a hash of the linked contents, not a random one.
        add_link_options(LINKER:--build-id=sha1)
    endif()
endif()

# The packages: every time stamp is the source's time (cmake/source-date-epoch.cmake; the
# installer's makensis wrapper in cmake/WindowsInstaller.cmake clamps its files to it), and
# nothing in them depends on the umask. cpack prints each package's SHA-256.
set(CPACK_VILKOTTI_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/cpack-source-date.cmake")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/cpack-staged-folders.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/cpack-deb-member-modes.cmake"
    "${PROJECT_SOURCE_DIR}/cmake/cpack-print-sums.cmake")
