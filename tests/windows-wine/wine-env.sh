# The one place that sets up Wine for the tests of the Windows build; sourced by the scripts
# and by the CTest emulator (cmake/wine-run.sh), so plain POSIX sh.

# Points Wine at a prefix, quiet, with no prompts for Mono or Gecko.
wine_env() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}

# Makes a fresh prefix at $1 (removing what was there), headless. A prefix that cannot be made
# is an error: no Windows test is ever skipped for want of one. After wineboot its
# C:\windows\Fonts is empty (see windows_like_fonts). Wine 8 then knows only the Linux fonts;
# Wine 10 also loads its own from its data folder (/usr/share/wine/fonts), so GDI has the
# MS Sans Serif raster strikes for the prefix's DPI (13, 16 and 20 px cells at 96 DPI; 16 and
# 20 at 120 and 144), and Tahoma.
new_wine_prefix() {
  wine_env "$1"
  wineserver -k 2>/dev/null || true
  rm -rf "$1"
  mkdir -p "$1"
  if ! (unset DISPLAY WAYLAND_DISPLAY; wineboot --init </dev/null >"$1.wineboot.log" 2>&1 && wineserver -w); then
    echo "cannot make a Wine prefix in $1 (see $1.wineboot.log)" >&2
    return 1
  fi
}

# Gives the prefix $WINEPREFIX the fonts a Windows machine has, where Windows has them: Wine's
# own files (Debian's fonts-wine: the MS Sans Serif raster strikes, Tahoma, Marlett, ...) in
# C:\windows\Fonts, listed under the Fonts key, and Windows' default smoothing, ClearType. Of
# the raster fonts, a Western Windows has the code page 1252 ones, at 96 and 120 DPI
# (sserife.fon, sseriff.fon, ...); the variants for other code pages (sserifee.fon for
# Central Europe, ssee1255.fon for Hebrew, ...) come with those languages. Each is one more
# set of strikes that programs enumerating a family go through.
windows_like_fonts() {
  local fonts=/usr/share/wine/fonts
  local western="sserife.fon sseriff.fon coure.fon smalle.fon vgasys.fon vgafix.fon"
  local windows_fonts="$WINEPREFIX/drive_c/windows/Fonts" file
  mkdir -p "$windows_fonts"
  for file in $western tahoma.ttf; do
    [ -f "$fonts/$file" ] \
      || { echo "Wine's own fonts are missing from $fonts (Debian package fonts-wine)" >&2; return 1; }
  done
  for file in $western; do
    cp "$fonts/$file" "$windows_fonts/" || return 1
  done
  cp "$fonts"/*.ttf "$windows_fonts/" || return 1
  local reg="$WINEPREFIX/windows-like-fonts.reg" name
  {
    printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts]\r\n'
    for file in "$windows_fonts"/*; do
      name=$(basename "$file")
      printf '"%s"="%s"\r\n' "$name" "$name"
    done
    printf '\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n'
    printf '"FontSmoothing"="2"\r\n"FontSmoothingType"=dword:00000002\r\n\r\n'
  } >"$reg"
  (unset DISPLAY WAYLAND_DISPLAY; wine regedit /S "$(winepath -w "$reg")" && wineserver -w) \
    || { echo "cannot register the fonts in $WINEPREFIX" >&2; return 1; }
}

# Turns ClearType off in the prefix $WINEPREFIX, keeping smoothing, as Windows' "Standard"
# smoothing does: text is then drawn in shades of grey.
grayscale_smoothing() {
  (unset DISPLAY WAYLAND_DISPLAY
    wine reg add 'HKCU\Control Panel\Desktop' /v FontSmoothingType /t REG_DWORD /d 1 /f >/dev/null \
      && wineserver -w) || { echo "cannot set grayscale smoothing in $WINEPREFIX" >&2; return 1; }
}

# Sets the prefix's screen to $1 dots per inch (96 is 100 %, 120 is 125 %, 144 is 150 %), as
# Windows' display settings do; a program reads it when it starts.
set_wine_dpi() {
  (unset DISPLAY WAYLAND_DISPLAY
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null \
      && wineserver -w) || { echo "cannot set $1 DPI in $WINEPREFIX" >&2; return 1; }
}

# Gives the prefix Windows 10's keyboard cues: access keys and focus rectangles hidden until
# the keyboard is used (bit 0x20 of UserPreferencesMask clear; Wine's own default shows them
# always). The rest of Wine's mask stays, so that no animation is switched on.
windows_keyboard_cues() {
  (unset DISPLAY WAYLAND_DISPLAY
    wine reg add 'HKCU\Control Panel\Desktop' /v UserPreferencesMask /t REG_BINARY \
      /d 1000028012000000 /f >/dev/null && wineserver -w) \
    || { echo "cannot set the keyboard cues in $WINEPREFIX" >&2; return 1; }
}

# Turns the prefix's visual style off (Windows' classic look), as the theme settings do; a new
# prefix has Wine's light style on, as every Windows 10 and 11 has a style.
set_wine_theme_off() {
  (unset DISPLAY WAYLAND_DISPLAY
    wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' /v ThemeActive \
      /t REG_SZ /d 0 /f >/dev/null && wineserver -w) \
    || { echo "cannot turn the visual style off in $WINEPREFIX" >&2; return 1; }
}

# Ends the prefix's Wine server, which otherwise lingers after its last program.
stop_wine() {
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true
}
