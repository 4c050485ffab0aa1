#!/usr/bin/env bash
# Each shipped Windows program is self-contained: its import table names only DLLs that come
# with Windows, never a MinGW, Qt or libsodium DLL that would have to sit beside it. Direct3D
# (d3d9, d3d11, dxgi) is no import either: Qt loads it only when a window draws through it.
# Usage: imports_test.sh <objdump> <program.exe>...
set -euo pipefail
objdump=$1
shift
# The system DLLs the static Qt, libsodium and the program call into.
system_dlls='^(advapi32|authz|comdlg32|dwmapi|dwrite|gdi32|imm32|kernel32|msvcrt|netapi32|ole32|oleaut32|shcore|shell32|shlwapi|user32|userenv|uxtheme|version|winmm|ws2_32|wtsapi32|api-ms-win-[a-z0-9-]+)\.dll$|^winspool\.drv$'
status=0
for program in "$@"; do
  dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
  [ -n "$dlls" ] || { echo "FAIL: no import table read from $program" >&2; status=1; continue; }
  foreign=$(grep -Ev "$system_dlls" <<<"$dlls" || true)
  direct3d=$(grep -E '^(d3d9|d3d11|dxgi)\.dll$' <<<"$dlls" || true)
  if [ -n "$direct3d" ]; then
    echo "FAIL: $(basename "$program") imports Direct3D, loaded at every start:" $direct3d >&2
    status=1
  elif [ -n "$foreign" ]; then
    echo "FAIL: $(basename "$program") needs DLLs that do not come with Windows:" $foreign >&2
    status=1
  else
    echo "ok - $(basename "$program") imports only system DLLs ($(wc -l <<<"$dlls") of them)"
  fi
done
exit "$status"
