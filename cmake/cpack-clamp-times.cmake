# Run by cpack between staging and packaging (CPACK_PRE_BUILD_SCRIPTS): no staged file or
# folder is newer than the source, so the installer, which keeps each file's time, and the
# package hold the same times whenever they are built.
execute_process(
    COMMAND find "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" -newermt "@$ENV{SOURCE_DATE_EPOCH}"
        -exec touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "Could not set the staged files' times in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
