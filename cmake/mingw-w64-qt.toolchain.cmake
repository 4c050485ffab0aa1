# The Windows build of the whole program: Qt's generated qt.toolchain.cmake (the preset's
# toolchain file) chains this one in. It adds the static Windows Qt and libsodium that
# tools/windows-toolchain.sh builds, named by VILKOTTI_WINDOWS_TOOLCHAIN, to the search roots.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.toolchain.cmake)

if(NOT DEFINED ENV{VILKOTTI_WINDOWS_TOOLCHAIN})
    message(FATAL_ERROR "VILKOTTI_WINDOWS_TOOLCHAIN is not set: build with ./dev windows")
endif()
set(vilkotti_windows_toolchain "$ENV{VILKOTTI_WINDOWS_TOOLCHAIN}")
list(APPEND CMAKE_FIND_ROOT_PATH "${vilkotti_windows_toolchain}/qt" "${vilkotti_windows_toolchain}/libsodium")
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)

# Sections the programs never reach are dropped at link time: a smaller, self-contained exe.
set(CMAKE_C_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--gc-sections")
