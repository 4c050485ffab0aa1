# Run by cpack after packaging (CPACK_POST_BUILD_SCRIPTS): prints each package's SHA-256, the
# sum anyone who builds the same commit gets too.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    file(SHA256 "${package}" sum)
    get_filename_component(name "${package}" NAME)
    message(STATUS "SHA-256 ${sum}  ${name}")
endforeach()
