# Install rules (GNUInstallDirs) and the Debian package (CPack): the program, the admin command,
# and on freedesktop systems the desktop entry, the icons and the AppStream metainfo. On
# Windows: the installer (cmake/WindowsInstaller.cmake).
include(GNUInstallDirs)

# One id for the desktop entry, the icon and the metainfo; the program names its windows' entry
# with it too (toolkit/application.cpp).
set(VILKOTTI_APP_ID "fi.vilkotti.SalesManager")

if(WIN32)
    include(cmake/WindowsInstaller.cmake)
    return()
endif()

install(TARGETS vilkotti RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# An administrator's command: it writes the system-wide setting.
install(TARGETS vilkotti-passwd RUNTIME DESTINATION ${CMAKE_INSTALL_SBINDIR})
# The title bars for Wayland compositors that leave them to the program (toolkit/wayland/).
install(TARGETS vilkotti_decoration LIBRARY DESTINATION ${VILKOTTI_PLUGIN_DIR}/wayland-decoration-client)
# The printer dialog, which the program loads when it is first asked for (order/page_setup.h).
install(TARGETS vilkotti_page_setup_module LIBRARY DESTINATION ${VILKOTTI_PLUGIN_DIR})

# Examples only: the live registry file is /etc/vilkotti/registry.reg, and the shipped password
# is compiled into the program (this copy shows what vilkotti-passwd writes to /etc/xdg).
install(FILES resources/registry-example.reg
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples RENAME registry.reg)
install(FILES resources/default-password.conf
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples RENAME vilkotti.conf)

if(UNIX AND NOT APPLE)
    # The PNG icons are made from the hand-drawn XPMs at build time, by tools/xpm2png.
    set(icon_dir ${CMAKE_CURRENT_BINARY_DIR}/icons)
    set(icon_pngs)
    foreach(size_and_picture IN ITEMS "32;vilkotti.xpm" "64;vilkotti-64.xpm")
        list(GET size_and_picture 0 size)
        list(GET size_and_picture 1 picture)
        set(png ${icon_dir}/${size}x${size}/${VILKOTTI_APP_ID}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}/${size}x${size}
            COMMAND xpm2png ${CMAKE_CURRENT_SOURCE_DIR}/resources/${picture} ${png}
            DEPENDS xpm2png resources/${picture}
            COMMENT "Icon ${size}x${size}"
            VERBATIM)
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
        list(APPEND icon_pngs ${png})
    endforeach()
    add_custom_target(vilkotti_icons ALL DEPENDS ${icon_pngs})

    configure_file(resources/${VILKOTTI_APP_ID}.metainfo.xml.in
        ${CMAKE_CURRENT_BINARY_DIR}/${VILKOTTI_APP_ID}.metainfo.xml @ONLY)
    install(FILES resources/${VILKOTTI_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${VILKOTTI_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    include(cmake/DebianDocs.cmake)

    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGE_NAME vilkotti)
    set(CPACK_PACKAGE_VENDOR "Vilkotti")
    set(CPACK_PACKAGE_CONTACT "Vilkotti maintainers <maintainers@vilkotti.example>")
    # The summary does not start with the package's name, and no line passes 79 columns.
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "light-hearted order entry with live pricing")
    string(CONCAT CPACK_PACKAGE_DESCRIPTION
        "A small order-entry program for the vilkotti, a made-up crop. After a\n"
        "sign-in dialog, one window prices an order live from its size, extras\n"
        "and quantity, while a stock counter counts down. Includes\n"
        "vilkotti-passwd, the administrator's command that sets the sign-in\n"
        "password for everyone on the machine.")
    set(CPACK_PACKAGE_HOMEPAGE_URL "https://vilkotti.example/")
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION misc)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # The windows are laid out for these metrics (the classic fonts' stand-ins).
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation | fonts-liberation2")
    # Qt's Wayland platform: a native window in a Wayland session (without it, XWayland).
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
    # The maintainer scripts keep their Debian names: CPack names the control files after them.
    set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/resources/debian/postrm)
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
    set(CPACK_STRIP_FILES ON)
    include(CPack)
endif()
