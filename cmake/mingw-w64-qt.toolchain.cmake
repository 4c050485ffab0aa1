# The Windows build: mingw-w64 for 64-bit Windows (the posix thread model, which GoogleTest
# needs), linked statically so that no MinGW or Qt DLL has to sit beside the programs. Qt's
# generated qt.toolchain.cmake (the preset's toolchain file) chains this one in; it adds the
# static Windows Qt and libsodium that tools/windows-toolchain.sh builds, named by
# VILKOTTI_WINDOWS_TOOLCHAIN, to the search roots. CTest runs the programs under Wine in a
# prefix of the build folder's own (see wine-run.sh).

if(NOT DEFINED ENV{VILKOTTI_WINDOWS_TOOLCHAIN})
    message(FATAL_ERROR "VILKOTTI_WINDOWS_TOOLCHAIN is not set: build with ./dev windows")
endif()
set(vilkotti_windows_toolchain "$ENV{VILKOTTI_WINDOWS_TOOLCHAIN}")

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${vilkotti_windows_toolchain}/qt"
    "${vilkotti_windows_toolchain}/libsodium")
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Sections the programs never reach are dropped at link time: a smaller, self-contained exe.
set(CMAKE_C_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--gc-sections")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)
