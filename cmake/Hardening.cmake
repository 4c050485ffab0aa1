# Every optimised build (Release, RelWithDebInfo, MinSizeRel: the release preset, the Debian
# package, the Windows programs) gets the hardening Debian builds its packages with
# (dpkg-buildflags): stack protector and stack-clash protection, _FORTIFY_SOURCE, format-string
# errors, position-independent executables and full RELRO with immediate binding. The Windows
# programs get mingw-w64's equivalents: the stack protector and _FORTIFY_SOURCE (its libssp,
# linked statically with the rest) and the PE flags for ASLR (--dynamicbase, --high-entropy-va)
# and no-execute data (--nxcompat). The sanitizer and fuzz builds instrument on their own and
# are left as they are. tests/install/hardening_test.sh and tests/windows-wine/pe_flags_test.sh
# check the products.
# VILKOTTI_HARDENED tells the tests whether this build's products must show it.
set(VILKOTTI_HARDENED OFF)
if(VILKOTTI_SANITIZE OR VILKOTTI_FUZZ OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
endif()
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(VILKOTTI_HARDENED ON)
endif()

set(vilkotti_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

add_compile_options(
    "$<${vilkotti_optimised}:-fstack-protector-strong;-Wformat;-Werror=format-security>"
    "$<${vilkotti_optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
if(WIN32)
    add_link_options(
        "$<${vilkotti_optimised}:-fstack-protector-strong>"
        "$<${vilkotti_optimised}:LINKER:--dynamicbase;LINKER:--nxcompat;LINKER:--high-entropy-va>")
else()
    add_compile_options("$<${vilkotti_optimised}:-fstack-clash-protection>")
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
        add_compile_options("$<${vilkotti_optimised}:-fcf-protection>")
    endif()
    add_link_options("$<${vilkotti_optimised}:LINKER:-z,relro;LINKER:-z,now>")
endif()
