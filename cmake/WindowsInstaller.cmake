# The Windows installer (CPack's NSIS generator): a per-machine install under Program Files
# with a Start-menu shortcut, an entry in Programs and Features, and an uninstaller.
install(TARGETS vilkotti vilkotti-passwd RUNTIME DESTINATION bin)
# The terms it is given under: installed beside the programs and shown before the install.
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME vilkotti)
set(CPACK_PACKAGE_VENDOR "Vilkotti")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}: live order pricing")
set(CPACK_SYSTEM_NAME win64) # vilkotti-1.0.0-win64.exe
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Vilkotti")
# The installer keeps its own key under Software\Vilkotti and its uninstaller deletes it: it
# must not be Software\vilkotti\vilkotti, where the administrator's password setting lives.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_EXECUTABLES "vilkotti;${PROJECT_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)

set(CPACK_NSIS_PACKAGE_NAME "${PROJECT_DESCRIPTION}")
set(CPACK_NSIS_DISPLAY_NAME "${PROJECT_DESCRIPTION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY bin)
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\vilkotti.exe") # the Programs and Features icon
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/resources/vilkotti.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/resources/vilkotti.ico")
# The program's own pictures beside the welcome and finish pages and in the header (made with
# ImageMagick from the icon's pixel art: resources/vilkotti-64.xpm doubled on the icon's night
# blue, 164 x 314; resources/vilkotti-48.xpm on white, 150 x 57), and the program's name where
# the installer system would put its own (set below, with the defines: CPack's own setting
# adds /TRIMLEFT, which makensis on Linux refuses).
# The installer keeps the pictures' file times, so it takes copies beside makensis's wrapper
# (below), whose times the wrapper sets to the source's.
foreach(picture IN ITEMS installer-side.bmp installer-header.bmp)
    configure_file(${PROJECT_SOURCE_DIR}/resources/${picture} ${CMAKE_CURRENT_BINARY_DIR}/nsis/${picture} COPYONLY)
endforeach()
set(CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP "${CMAKE_CURRENT_BINARY_DIR}/nsis/installer-side.bmp")
set(CPACK_NSIS_MUI_UNWELCOMEFINISHPAGE_BITMAP "${CMAKE_CURRENT_BINARY_DIR}/nsis/installer-side.bmp")
set(CPACK_NSIS_MUI_HEADERIMAGE "${CMAKE_CURRENT_BINARY_DIR}/nsis/installer-header.bmp")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")

# Programs and Features reads NoModify and NoRepair as DWORDs (CPack's template writes them as
# strings) and shows EstimatedSize, in KiB, which it would otherwise guess. CPack writes these
# texts into its configuration file unescaped, so quotes, backslashes and ${ are escaped here
# for that file's reading.
set(q "\\\"")
set(key "${q}Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}${q}")
set(CPACK_NSIS_DEFINES "!include ${q}FileFunc.nsh${q}
BrandingText ${q}${PROJECT_DESCRIPTION} ${PROJECT_VERSION}${q}")
# An earlier install is removed first, by its own uninstaller, wherever it is. CPack's way
# (CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL) runs it in place, where it cannot delete itself:
# installed into another folder, the old folder's Uninstall.exe stayed, and later removed the
# new install's entry and shortcuts. Here the installer deletes it, and the folder if empty.
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "
  ReadRegStr $R0 SHCTX ${key} ${q}UninstallString${q}
  StrCmp $R0 ${q}${q} vilkotti_no_earlier_install
  StrCpy $R1 $R0 1
  StrCmp $R1 '${q}' 0 +2
    StrCpy $R0 $R0 -1 1
  \\\${GetParent} ${q}$R0${q} $R1
  ClearErrors
  ExecWait '${q}$R0${q} /S _?=$R1'
  IfErrors 0 +3
    MessageBox MB_OK|MB_ICONSTOP ${q}The earlier install in $R1 could not be removed.${q} /SD IDOK
    Abort
  Delete ${q}$R0${q}
  RMDir ${q}$R1${q}
vilkotti_no_earlier_install:")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  WriteRegDWORD SHCTX ${key} ${q}NoModify${q} 1
  WriteRegDWORD SHCTX ${key} ${q}NoRepair${q} 1
  \\\${GetSize} ${q}$INSTDIR${q} ${q}/S=0K${q} $0 $1 $2
  WriteRegDWORD SHCTX ${key} ${q}EstimatedSize${q} $0")
unset(q)
unset(key)

# makensis builds a 32-bit installer unless its configuration says otherwise, and a Wine
# without wine32 cannot run that. The configuration is read from NSISCONFDIR, so CPack runs
# makensis through a wrapper that names a folder holding "Target amd64-unicode".
find_program(VILKOTTI_MAKENSIS makensis)
if(VILKOTTI_MAKENSIS)
    set(nsis_conf_dir ${CMAKE_CURRENT_BINARY_DIR}/nsis)
    file(WRITE ${nsis_conf_dir}/nsisconf.nsh "Target amd64-unicode\n")
    # The installer keeps each file's time: before makensis, none of the files beside the
    # script (the staged programs, the options page) or beside this wrapper (the pictures) is
    # newer than the source.
    file(WRITE ${nsis_conf_dir}/makensis-amd64 [=[#!/bin/sh
for script; do :; done
if [ -n "$SOURCE_DATE_EPOCH" ] && [ "${script%.nsi}" != "$script" ]; then
  find "$(dirname "$script")" "$(dirname "$0")" -newermt "@$SOURCE_DATE_EPOCH" \
    -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} + || exit 1
fi
]=] "NSISCONFDIR='${nsis_conf_dir}' exec '${VILKOTTI_MAKENSIS}' \"$@\"\n")
    file(CHMOD ${nsis_conf_dir}/makensis-amd64
        PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CPACK_NSIS_EXECUTABLE ${nsis_conf_dir}/makensis-amd64)
endif()

include(CPack)
