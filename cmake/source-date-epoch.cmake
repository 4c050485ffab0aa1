# vilkotti_source_date_epoch(<source dir> <variable>): the time every time stamp of a build
# takes, in seconds since 1970: SOURCE_DATE_EPOCH when the environment gives it, else the time
# of the checkout's last commit, else (a source tree without its history, such as an unpacked
# archive) the modification time of its top CMakeLists.txt.
function(vilkotti_source_date_epoch source_dir variable)
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(${variable} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
        return()
    endif()
    find_program(vilkotti_git git)
    if(vilkotti_git)
        # Only the tree's own history counts, not that of a checkout it was unpacked into.
        execute_process(COMMAND ${vilkotti_git} rev-parse --show-toplevel
            WORKING_DIRECTORY ${source_dir}
            OUTPUT_VARIABLE top RESULT_VARIABLE top_failed
            OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        file(REAL_PATH "${source_dir}" source_real)
        if(NOT top_failed AND top STREQUAL source_real)
            execute_process(COMMAND ${vilkotti_git} log -1 --format=%ct
                WORKING_DIRECTORY ${source_dir}
                OUTPUT_VARIABLE commit_time RESULT_VARIABLE log_failed
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            if(NOT log_failed AND commit_time MATCHES "^[0-9]+$")
                set(${variable} "${commit_time}" PARENT_SCOPE)
                return()
            endif()
        endif()
    endif()
    file(TIMESTAMP "${source_dir}/CMakeLists.txt" file_time "%s" UTC)
    set(${variable} "${file_time}" PARENT_SCOPE)
endfunction()

# As a script (cmake -P cmake/source-date-epoch.cmake), it prints that time for this tree.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    vilkotti_source_date_epoch("${CMAKE_CURRENT_LIST_DIR}/.." epoch)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${epoch}")
endif()
