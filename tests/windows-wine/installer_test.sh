#!/usr/bin/env bash
# The Windows installer under Wine, in a prefix of its own: a silent install puts the program
# under Program Files with a Start-menu shortcut and an entry in Programs and Features; the
# installed program opens its sign-in dialog; a silent uninstall removes all three, and leaves
# an administrator's password setting, as removing (not purging) a Debian package does;
# installed again into another folder, the earlier install, its uninstaller included, goes first.
# Usage: installer_test.sh <build folder> <installer.exe> <folder for screenshots>
set -euo pipefail
build=$1
installer=$2
artifacts=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$artifacts"
. "$here/wine-env.sh"
source "$here/../e2e/x_session.sh"
# openbox as it comes: with the tests' click binding, a click into a Wine window only focuses it.
openbox_config=""
start_x_session
[ -f "$installer" ] || fail "no installer at $installer"
[ -f "$build/wineprefix/.update-timestamp" ] || fail "no fresh Wine prefix in $build/wineprefix"
cp -a "$build/wineprefix" "$scratch/prefix"
wine_env "$scratch/prefix"
trap 'stop_wine; stop_x_session' EXIT

drive_c=$WINEPREFIX/drive_c
install_dir="$drive_c/Program Files/Vilkotti"
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vilkotti sales manager"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vilkotti sales manager'
reg_value() { wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }

echo "installer: $(du -h "$installer" | cut -f1), $(file -b "$installer" | cut -d, -f1)"

# The pages as CPack wrote them: the licence page shows the program's own licence (LICENSE),
# not CPack's placeholder; the program's pictures and name, not the installer system's.
script=$(dirname "$installer")/_CPack_Packages/win64/NSIS/project.nsi
[ -f "$script" ] || fail "no installer script at $script"
licence_page=$(sed -n 's/^ *!insertmacro MUI_PAGE_LICENSE "\(.*\)"$/\1/p' "$script")
[ -n "$licence_page" ] || fail "the installer has no licence page"
[ "$(basename "$licence_page")" = LICENSE ] || fail "the licence page shows $licence_page, not LICENSE"
grep -qx 'BrandingText "Vilkotti sales manager [0-9.]*"' "$script" || fail "the installer's branding line"
for picture in 'MUI_HEADERIMAGE_BITMAP .*installer-header\.bmp' \
  'MUI_WELCOMEFINISHPAGE_BITMAP .*installer-side\.bmp' 'MUI_UNWELCOMEFINISHPAGE_BITMAP .*installer-side\.bmp'; do
  grep -Eq "^!define $picture\"$" "$script" || fail "the installer's pictures: no $picture"
done
echo "ok - the program's licence, name and pictures on the installer's pages"
file -b "$installer" | grep -q 'PE32+' || fail "the installer is not a 64-bit program"
wine "$installer" /S || fail "the silent install failed"
wineserver -w
[ -f "$install_dir/bin/vilkotti.exe" ] || fail "no Program Files\\Vilkotti\\bin\\vilkotti.exe"
[ -f "$install_dir/bin/vilkotti-passwd.exe" ] || fail "no vilkotti-passwd.exe"
[ -f "$install_dir/Uninstall.exe" ] || fail "no uninstaller"
[ -f "$install_dir/LICENSE.txt" ] || fail "no LICENSE.txt: the terms the program is given under"
shortcut="$start_menu/Vilkotti sales manager.lnk"
[ -f "$shortcut" ] || fail "no Start-menu shortcut $shortcut"
strings -el "$shortcut" | grep -qi 'vilkotti\.exe' || fail "the shortcut does not start vilkotti.exe"
[ "$(reg_value "$uninstall_key" DisplayName)" = "Vilkotti sales manager" ] || fail "uninstall entry: DisplayName"
[ "$(reg_value "$uninstall_key" DisplayVersion)" = "1.0.0" ] || fail "uninstall entry: DisplayVersion"
[ "$(reg_value "$uninstall_key" Publisher)" = "Vilkotti" ] || fail "uninstall entry: Publisher"
reg_value "$uninstall_key" DisplayIcon | grep -qi 'Vilkotti\\bin\\vilkotti\.exe' || fail "uninstall entry: DisplayIcon"
# Programs and Features offers neither Change nor Repair only for DWORD values of 1.
for value in NoModify NoRepair; do
  wine reg query "$uninstall_key" /v "$value" 2>/dev/null | tr -d '\r' | grep -Eq "^ *$value +REG_DWORD +0x1$" \
    || fail "uninstall entry: $value is not the DWORD 1: $(wine reg query "$uninstall_key" /v "$value" 2>&1 | tr -d '\r')"
done
# EstimatedSize, in KiB, is what the files installed take.
installed_kib=$(du -sk --apparent-size "$install_dir" | cut -f1)
estimated=$(wine reg query "$uninstall_key" /v EstimatedSize 2>/dev/null | tr -d '\r' \
  | sed -n 's/^ *EstimatedSize *REG_DWORD *//p')
[ -n "$estimated" ] || fail "uninstall entry: no EstimatedSize DWORD"
estimated=$((estimated))
[ "$estimated" -ge $((installed_kib * 9 / 10)) ] && [ "$estimated" -le $((installed_kib * 11 / 10 + 64)) ] \
  || fail "uninstall entry: EstimatedSize $estimated KiB, the files take $installed_kib KiB"
echo "uninstall entry: NoModify and NoRepair DWORD 1, EstimatedSize $estimated KiB (files: $installed_kib KiB)"
echo "ok - the silent install puts the program, its shortcut and its uninstall entry in place"

wine "C:\\Program Files\\Vilkotti\\bin\\vilkotti.exe" & app_pid=$!
login=$(wait_window "Login to Vilkotti sales manager")
wait_painted "$login" installed-login-drawn
screenshot "$login" wine-installed-login
focus_window "$login"
xdotool key Escape
expect_exit 0
echo "ok - the installed program opens its sign-in dialog and leaves on Esc"

printf 'kept secret\n' | wine "C:\\Program Files\\Vilkotti\\bin\\vilkotti-passwd.exe" \
  || fail "the installed vilkotti-passwd.exe failed"
wine "C:\\Program Files\\Vilkotti\\Uninstall.exe" /S || fail "the silent uninstall failed"
wineserver -w # the uninstaller runs on from a copy of itself
[ ! -e "$install_dir" ] || fail "the uninstall left $(find "$install_dir" | head -n 3)"
[ -z "$(find "$start_menu" -name '*.lnk' 2>/dev/null)" ] || fail "the uninstall left the shortcut"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall left its entry"
wine reg query 'HKLM\SOFTWARE\vilkotti\vilkotti\login' 2>/dev/null | grep -q argon2id \
  || fail "the uninstall removed the administrator's password setting"
echo "ok - the silent uninstall removes the files, the shortcut and the entry, and keeps the password setting"

# Installed again into another folder: the earlier install goes first, its uninstaller with it,
# which would otherwise later remove the new install's entry and shortcuts.
wine "$installer" /S || fail "the second silent install failed"
wineserver -w
[ -f "$install_dir/Uninstall.exe" ] || fail "no uninstaller after the second install"
elsewhere="$drive_c/Elsewhere/Vilkotti"
wine "$installer" /S '/D=C:\Elsewhere\Vilkotti' || fail "the install into another folder failed"
wineserver -w
[ -f "$elsewhere/bin/vilkotti.exe" ] && [ -f "$elsewhere/Uninstall.exe" ] \
  || fail "the install into C:\\Elsewhere\\Vilkotti put no program or uninstaller there"
[ ! -e "$install_dir" ] || fail "the earlier install's folder is left: $(find "$install_dir" | head -n 3)"
reg_value "$uninstall_key" UninstallString | grep -qi 'Elsewhere\\Vilkotti\\Uninstall\.exe' \
  || fail "uninstall entry: $(reg_value "$uninstall_key" UninstallString)"
[ -f "$shortcut" ] || fail "no Start-menu shortcut after the install into another folder"
wine 'C:\Elsewhere\Vilkotti\Uninstall.exe' /S || fail "the silent uninstall from C:\\Elsewhere failed"
wineserver -w
[ ! -e "$elsewhere" ] || fail "the uninstall left $(find "$elsewhere" | head -n 3)"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall left its entry"
echo "ok - installed into another folder, the earlier install and its uninstaller are gone first"
