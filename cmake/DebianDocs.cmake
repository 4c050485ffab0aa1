# What Debian's policy asks of the package beside the programs: the machine-readable copyright
# file (the MIT licence of LICENSE), the changelog and the manual pages, compressed as Debian
# compresses them (gzip -9n: no name or time stamp, so the package stays reproducible).
find_program(VILKOTTI_GZIP gzip REQUIRED)
set(debian_docs ${CMAKE_CURRENT_BINARY_DIR}/debian-docs)
set(debian_docs_gz)
foreach(source_and_target IN ITEMS
        "resources/debian/changelog;changelog.gz"
        "resources/man/vilkotti.1;vilkotti.1.gz"
        "resources/man/vilkotti-passwd.8;vilkotti-passwd.8.gz")
    list(GET source_and_target 0 source)
    list(GET source_and_target 1 target)
    add_custom_command(OUTPUT ${debian_docs}/${target}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${debian_docs}
        COMMAND ${VILKOTTI_GZIP} -9nc ${CMAKE_CURRENT_SOURCE_DIR}/${source} > ${debian_docs}/${target}
        DEPENDS ${source}
        COMMENT "Compressing ${source}")
    list(APPEND debian_docs_gz ${debian_docs}/${target})
endforeach()
add_custom_target(vilkotti_debian_docs ALL DEPENDS ${debian_docs_gz})

install(FILES resources/debian/copyright ${debian_docs}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${debian_docs}/vilkotti.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${debian_docs}/vilkotti-passwd.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)
