# Instrumented builds for the quality gates. VILKOTTI_SANITIZE builds every target with
# AddressSanitizer and UBSan (gcc, the compiler Qt was built with); VILKOTTI_FUZZ builds the
# code under test for libFuzzer (clang), whose targets live in tests/fuzz. No recovery: the
# first report ends the process, so it fails its test.
if(VILKOTTI_SANITIZE AND VILKOTTI_FUZZ)
    message(FATAL_ERROR "VILKOTTI_SANITIZE and VILKOTTI_FUZZ are separate builds")
endif()

set(vilkotti_sanitizer_flags
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

if(VILKOTTI_SANITIZE)
    add_compile_options(${vilkotti_sanitizer_flags})
    add_link_options(-fsanitize=address,undefined)
endif()

if(VILKOTTI_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "VILKOTTI_FUZZ needs clang (libFuzzer), not ${CMAKE_CXX_COMPILER_ID}")
    endif()
    # Coverage instrumentation everywhere; only the fuzz targets link libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link ${vilkotti_sanitizer_flags})
    add_link_options(-fsanitize=address,undefined)
endif()
