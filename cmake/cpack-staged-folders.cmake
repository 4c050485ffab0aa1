# Run by cpack between staging and packaging (CPACK_PRE_BUILD_SCRIPTS): the staged folders get
# the modes they have when installed (rwxr-xr-x), not what the umask of the build left them.
# CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS alone cannot do it: the umask still applies.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(entry IN ITEMS "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" LISTS entries)
    if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
        file(CHMOD "${entry}" PERMISSIONS
            OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endforeach()
