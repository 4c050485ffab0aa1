# The windows (a library the tests link), the program and its admin command.

# The compile definitions every Qt target of the project builds with: each links this.
add_library(vilkotti_qt_settings INTERFACE)
target_compile_definitions(vilkotti_qt_settings INTERFACE QT_NO_CAST_FROM_ASCII)

include(cmake/Password.cmake)

add_library(vilkotti_gui STATIC
    toolkit/application.h
    toolkit/application.cpp
    toolkit/loaded_windows.h
    toolkit/loaded_windows.cpp
    toolkit/form.h
    toolkit/pixel_art.h
    toolkit/pixel_art.cpp
    toolkit/message_box.h
    toolkit/message_box.cpp
    toolkit/image_list.h
    toolkit/image_list.cpp
    toolkit/modal_dialogs.h
    toolkit/modal_dialogs.cpp
    toolkit/native_dialogs.h
    toolkit/combo_box.h
    toolkit/combo_box.cpp
    toolkit/option_tab_stop.h
    toolkit/option_tab_stop.cpp
    toolkit/password_accessibility.h
    toolkit/password_accessibility.cpp
    toolkit/assistive_caption.h
    toolkit/assistive_caption.cpp
    toolkit/twips.h
    startup/Module1.h
    startup/Module1.cpp
    startup/frmLogin.h
    startup/frmLogin.cpp
    order/frmMain.h
    order/frmMain.cpp
    order/status_panels.h
    order/status_panels.cpp
    about/frmAbout.h
    about/frmAbout.cpp
    resources/frmLogin.ui
    resources/frmMain.ui
    resources/frmAbout.ui
    resources/vilkotti.qrc)
if(WIN32)
    target_sources(vilkotti_gui PRIVATE toolkit/native_dialogs_win.cpp)
else()
    target_sources(vilkotti_gui PRIVATE toolkit/native_dialogs_posix.cpp)
endif()
set_target_properties(vilkotti_gui PROPERTIES
    AUTORCC ON
    AUTORCC_OPTIONS "--no-compress" # a few KB of pictures: not worth loading zstd for
    AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR}/resources)
target_include_directories(vilkotti_gui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vilkotti_gui
    PUBLIC Qt6::Widgets Qt6::PrintSupport vilkotti_qt_settings vilkotti_pricing vilkotti_platform
        vilkotti_password)
target_compile_definitions(vilkotti_gui PUBLIC
    VILKOTTI_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    VILKOTTI_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    VILKOTTI_VERSION_PATCH=${PROJECT_VERSION_PATCH})
vilkotti_set_warnings(vilkotti_gui)

qt_add_executable(vilkotti startup/main.cpp)
target_link_libraries(vilkotti PRIVATE vilkotti_gui)
vilkotti_set_warnings(vilkotti)

# On Windows: no console window, and the icon and version resource in the executable.
if(WIN32)
    set_target_properties(vilkotti PROPERTIES WIN32_EXECUTABLE ON)
    set(VILKOTTI_ICO ${CMAKE_CURRENT_SOURCE_DIR}/resources/vilkotti.ico)
    configure_file(resources/vilkotti.rc.in ${CMAKE_CURRENT_BINARY_DIR}/vilkotti.rc @ONLY)
    target_sources(vilkotti PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/vilkotti.rc)
endif()

include(cmake/Install.cmake)
