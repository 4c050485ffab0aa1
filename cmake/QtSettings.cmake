# The compile definitions every Qt target of the project builds with: each links this.
add_library(vilkotti_qt_settings INTERFACE)
target_compile_definitions(vilkotti_qt_settings INTERFACE QT_NO_CAST_FROM_ASCII)
