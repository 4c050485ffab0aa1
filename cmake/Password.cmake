# The sign-in password setting (a library the windows link, with the shipped default hash in
# its resources) and the administrator's command vilkotti-passwd that sets a new password.
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH vilkotti_root)

add_library(vilkotti_password STATIC
    ${vilkotti_root}/startup/password_setting.h
    ${vilkotti_root}/startup/password_setting.cpp)
target_include_directories(vilkotti_password PUBLIC ${vilkotti_root})
target_link_libraries(vilkotti_password
    PUBLIC Qt6::Core vilkotti_qt_settings PRIVATE vilkotti_password_os PkgConfig::SODIUM)
vilkotti_set_warnings(vilkotti_password)

# On a static library this makes an object library that every program linking
# vilkotti_password takes in, so the default is found without Q_INIT_RESOURCE.
qt_add_resources(vilkotti_password "default_password"
    PREFIX "/settings"
    OPTIONS --no-compress
    BASE ${vilkotti_root}/resources
    FILES ${vilkotti_root}/resources/default-password.conf)

qt_add_executable(vilkotti-passwd ${vilkotti_root}/startup/vilkotti_passwd.cpp)
target_link_libraries(vilkotti-passwd
    PRIVATE vilkotti_password vilkotti_password_os Qt6::Core vilkotti_qt_settings PkgConfig::SODIUM)
vilkotti_set_warnings(vilkotti-passwd)
