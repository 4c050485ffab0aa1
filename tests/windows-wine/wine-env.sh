# The one place that sets up Wine for the tests of the Windows build; sourced by the scripts
# and by the CTest emulator (cmake/wine-run.sh).

# Points Wine at a prefix, quiet, with no prompts for Mono or Gecko.
wine_env() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}

# Makes a fresh prefix at $1 (removing what was there), headless. A prefix that cannot be made
# is an error: no Windows test is ever skipped for want of one.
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

# Ends the prefix's Wine server, which otherwise lingers after its last program.
stop_wine() {
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true
}
