# The platform layer (plain C++, no Qt): the logged-in user's name, the registry, the file
# test and the program start, and the System Information lookup built on them. One source
# file per platform for each operating-system call; only the *_win.cpp files see <windows.h>.

set(VILKOTTI_REGISTRY_FILE "/etc/vilkotti/registry.reg" CACHE FILEPATH
    "Registry export file that stands in for the Windows registry on other systems")

add_library(vilkotti_platform STATIC
    toolkit/user_name.h
    about/registry.h
    about/registry_file.h
    about/registry_file.cpp
    about/regular_file.h
    about/key_value.h
    about/key_value.cpp
    about/program_start.h
    about/sysinfo_launcher.h
    about/sysinfo_launcher.cpp)

if(WIN32)
    target_sources(vilkotti_platform PRIVATE
        toolkit/user_name_win.cpp
        about/registry_win.cpp
        about/regular_file_win.cpp
        about/program_start_win.cpp)
    target_compile_definitions(vilkotti_platform PRIVATE NOMINMAX WIN32_LEAN_AND_MEAN)
else()
    target_sources(vilkotti_platform PRIVATE
        toolkit/user_name_posix.cpp
        about/registry_posix.cpp
        about/regular_file_posix.cpp
        about/program_start_posix.cpp)
    # Only the factory sees the path, so changing it rebuilds one file.
    set_source_files_properties(about/registry_posix.cpp PROPERTIES
        COMPILE_DEFINITIONS "VILKOTTI_REGISTRY_FILE=\"${VILKOTTI_REGISTRY_FILE}\"")
    find_package(Threads REQUIRED)
    target_link_libraries(vilkotti_platform PRIVATE Threads::Threads)
endif()

target_include_directories(vilkotti_platform PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
vilkotti_set_warnings(vilkotti_platform)

# The operating-system side of the sign-in password setting and of vilkotti-passwd (plain C++,
# no Qt): the system setting's reading and replacing, and the reading of a new password at a
# terminal, a console or a pipe. The Qt library vilkotti_password (cmake/Password.cmake) and
# the command build on it; the mingw build tests it under Wine.
add_library(vilkotti_password_os STATIC
    startup/os/password_rules.h
    startup/os/password_rules.cpp
    startup/os/secret_input.h
    startup/os/secret_input.cpp
    startup/os/system_setting.h)
if(WIN32)
    target_sources(vilkotti_password_os PRIVATE
        startup/os/secret_input_win.cpp
        startup/os/system_setting_win.cpp)
    target_compile_definitions(vilkotti_password_os PRIVATE NOMINMAX WIN32_LEAN_AND_MEAN)
    target_link_libraries(vilkotti_password_os PRIVATE advapi32)
else()
    target_sources(vilkotti_password_os PRIVATE
        startup/os/secret_input_posix.cpp
        startup/os/system_setting_posix.cpp)
endif()
target_include_directories(vilkotti_password_os PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
vilkotti_set_warnings(vilkotti_password_os)
