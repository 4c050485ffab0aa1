# Run by cpack after packaging (CPACK_POST_BUILD_SCRIPTS): in a .deb, an ar archive, the members
# debian-binary, control.tar.* and data.tar.* carry the modes their temporary files had, which the
# umask of the build decides; CPack has no setting for them. Each becomes 100644, as dpkg-deb
# writes them, in place: an ar member header is 60 bytes of text, its mode 8 bytes at 40.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(SIZE "${package}" package_size)
    set(mode_file "${CPACK_TOPLEVEL_DIRECTORY}/deb-member-mode")
    file(WRITE "${mode_file}" "100644  ")
    set(offset 8) # after "!<arch>\n"
    while(offset LESS package_size)
        file(READ "${package}" header OFFSET ${offset} LIMIT 60)
        string(SUBSTRING "${header}" 48 10 member_size)
        string(STRIP "${member_size}" member_size)
        if(NOT member_size MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
        endif()
        math(EXPR mode_offset "${offset} + 40")
        execute_process(COMMAND dd "of=${package}" bs=1 seek=${mode_offset} conv=notrunc status=none
            INPUT_FILE "${mode_file}" RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "${package}: could not set the mode of its member at byte ${offset}")
        endif()
        # Members start at even offsets.
        math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
    file(REMOVE "${mode_file}")
endforeach()
