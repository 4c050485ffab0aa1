#!/usr/bin/env bash
# Builds the libraries the Windows build links: a static Qt 6 (qtbase) and a static libsodium,
# both from Debian's own source packages, cross-compiled with the -posix mingw-w64 compilers.
# They go into a cache outside the work tree, named by the source versions and the build
# options, so a second run finds them and takes seconds.
#
#   tools/windows-toolchain.sh        prints the finished toolchain folder on its last line
#
# Progress goes to stderr; each step's output goes to a log file in the cache, which a failure
# names. A part is marked finished only after it has installed completely; an unfinished part
# is removed and built again from clean by the next run.
#
# Environment: VILKOTTI_WINDOWS_CACHE names the cache folder (default: the user's XDG cache,
# ~/.cache/vilkotti-windows); VILKOTTI_JOBS the number of parallel build jobs (default: nproc).
set -euo pipefail

script_dir=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
cache_root=${VILKOTTI_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vilkotti-windows}
jobs=${VILKOTTI_JOBS:-$(nproc)}
target=x86_64-w64-mingw32
cc=$target-gcc-posix
cxx=$target-g++-posix
started=$SECONDS
current_step=
current_log=

say() { printf '[windows-toolchain %s] %s\n' "$(elapsed)" "$*" >&2; }
elapsed() {
  local s=$((SECONDS - started))
  printf '%d:%02d' $((s / 60)) $((s % 60))
}
fail() {
  say "FAILED: $*"
  exit 1
}
on_exit() {
  local rc=$?
  if [ "$rc" -ne 0 ] && [ -n "$current_step" ]; then
    say "FAILED at step '$current_step' (exit $rc)${current_log:+; log: $current_log}"
  fi
}
trap on_exit EXIT

for tool in "$cc" "$cxx" apt-get cmake ninja make autoreconf libtoolize patch sha256sum tar perl; do
  command -v "$tool" >/dev/null || fail "'$tool' is missing: run ./dev windows, which installs the Debian packages"
done

# Runs one step with its output in a log; a long step reports how far it is every 30 s.
run_step() {
  local name=$1 log=$2
  shift 2
  current_step=$name current_log=$log
  say "$name (log: $log)"
  local ticker
  (
    while sleep 30 </dev/null >/dev/null 2>&1; do
      progress=$(tail -c 2000 "$log" 2>/dev/null | tr '\r' '\n' | grep -o '^\[[0-9]*/[0-9]*\]' | tail -n 1 || true)
      say "  ... $name still running${progress:+ $progress}"
    done
  ) 9>&- &
  ticker=$!
  # In a background subshell, so that errexit holds inside the step and a cd stays there.
  local rc=0 pid
  ("$@") >"$log" 2>&1 9>&- &
  pid=$!
  wait "$pid" || rc=$?
  kill "$ticker" 2>/dev/null || true
  wait "$ticker" 2>/dev/null || true
  if [ "$rc" -ne 0 ]; then
    tail -n 20 "$log" >&2 || true
    return "$rc"
  fi
  current_step= current_log=
}

# --- Debian's source packages, fetched through apt without touching the machine's sources -----

apt_dir=$cache_root/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$cache_root/downloads" "$cache_root/logs"

# The sources are pinned: the same Qt and libsodium, whichever Debian release the machine runs.
# They are Debian 12's (bookworm), which the Debian mirrors keep serving beside newer releases.
source_suite=bookworm
qt_version=6.4.2+dfsg-10
sodium_version=1.0.18-1+deb12u1

# The machine's own Debian entries, as deb-src for the pinned release (tools/debian-root.sh).
"$script_dir/debian-root.sh" sources "$source_suite" deb-src "$apt_dir/sources.list.d/debian-src.sources"
rm -f "$apt_dir/sources.list.d/debian-src.list" # written by earlier versions of this script

apt_opts=(
  -o "Dir::Etc::sourcelist=/dev/null"
  -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
  -o "Dir::State=$apt_dir"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::State::status=/var/lib/dpkg/status"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=$(id -un)"
)
run_step "apt-get update (deb-src index)" "$cache_root/logs/apt-update.log" apt-get "${apt_opts[@]}" update
# The pinned versions must be the ones the archive serves.
# grep reads the whole listing: with -q it would stop at the first match, and apt-cache, still
# writing, would end on SIGPIPE, which pipefail counts as no source.
has_source() {
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | grep -xF "Version: $2" >/dev/null
}
has_source qt6-base "$qt_version" \
  || fail "the archive serves no qt6-base $qt_version source for $source_suite (log: $cache_root/logs/apt-update.log)"
has_source libsodium "$sodium_version" \
  || fail "the archive serves no libsodium $sodium_version source for $source_suite (log: $cache_root/logs/apt-update.log)"

# --- What the cache is named by ----------------------------------------------------------------

# Qt: only what the program uses. Tablet events need wintab.h, which the source lacks. OpenGL
# stays at its default, dynamic, and Direct2D stays on: in 6.4.2 the Windows platform plugin
# needs OpenGL, and the DirectWrite font database is built only together with Direct2D.
qt_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_optimize_size=ON
  -DFEATURE_tabletevent=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_network=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_jpeg=OFF
  -DFEATURE_gif=OFF
  -DFEATURE_textmarkdownreader=OFF
  -DFEATURE_textmarkdownwriter=OFF
  -DFEATURE_printsupport=ON
  -DFEATURE_testlib=ON
  "-DCMAKE_C_FLAGS=-ffunction-sections -fdata-sections"
  "-DCMAKE_CXX_FLAGS=-ffunction-sections -fdata-sections"
)
sodium_options=(--disable-shared --enable-static --with-pic=no "CFLAGS=-O2 -ffunction-sections -fdata-sections")
# Qt's own fixes for Windows as the program needs it (tools/qt-patches/), applied in name order,
# each beside the fault it fixes; its header says why, whether a later Qt has the fix, and the
# test that fails without it. docs/windows.md points here rather than repeat it.
#   0001-raster-strike-size-is-character-height      captions a strike too large, clipped
#   0002-raster-strike-chosen-as-gdi-does            a strike other than GDI's for the size
#   0003-gpu-probe-only-for-opengl-windows           Direct3D started to place a plain window
#   0004-raster-strike-drawn-at-the-screen-resolution strikes stretched at 125 and 150 %
#   0005-smoothed-glyphs-keep-a-margin               grayscale stems lost beside a glyph's box
#   0006-d3d9-loaded-only-when-the-gpu-is-asked-for  d3d9.dll imported by the program
#   0007-message-position-without-a-cursor-query     a cursor query, an X round trip, per message
#   0008-foreign-transient-parent-stays-the-owner    the sign-in lost its owner when shown
#   0020-themed-parts-clipped-where-the-widget-ends  group boxes without a bottom line at 125 %
#   0021-tooltip-text-in-the-system-colour           tooltip text in the theme's grey
#   0022-d3d11-and-dxgi-loaded-only-when-used        d3d11.dll and dxgi.dll imported
#   0030-smoothed-raster-glyph-drawn-by-gdi-at-the-screen-scale grayscale strikes stretched, cropped
qt_patches=("$script_dir"/qt-patches/*.patch)
[ -f "${qt_patches[0]}" ] || fail "no Qt patches in $script_dir/qt-patches"
# What of each patch is applied: its text from the first diff line on (so no header line may
# begin with "diff " or "--- "). patch skips the header above that line, so the key leaves it
# out: a header edit builds nothing anew. A patch with no header hashes its whole text, as the
# key always did.
applied_patch_text() {
  local p
  for p in "$@"; do sed -n '/^\(diff \|--- \)/,$p' "$p"; done
}
compiler_version=$("$cxx" -dumpfullversion)
options_hash=$( (printf '%s\n' "$compiler_version" "${qt_options[@]}" -- "${sodium_options[@]}" --; applied_patch_text "${qt_patches[@]}") | sha256sum | cut -c1-10)
key=qt6-base_${qt_version}_libsodium_${sodium_version}_mingw-${compiler_version}_${options_hash}
key=${key//[^A-Za-z0-9._+-]/_}
toolchain=$cache_root/$key
mkdir -p "$toolchain/logs"

# One run at a time per cache entry.
exec 9>"$toolchain.lock"
if ! flock -n 9; then
  say "another run is building $toolchain; waiting for it"
  flock 9
fi

finished() { [ -f "$1/.finished" ]; }

if finished "$toolchain/qt" && finished "$toolchain/libsodium"; then
  say "cached: $toolchain"
  echo "$toolchain"
  exit 0
fi
say "building into $toolchain (Qt $qt_version, libsodium $sodium_version, $jobs jobs)"

# Downloads a source package and checks every file against the checksums its .dsc lists.
fetch_source() {
  local package=$1 version=$2
  local dir=$cache_root/downloads/${package}_${version}
  if [ -f "$dir/.checked" ]; then return 0; fi
  rm -rf "$dir" && mkdir -p "$dir"
  (cd "$dir" && apt-get "${apt_opts[@]}" source --download-only "$package=$version") || return 1
  local dsc
  dsc=$(ls "$dir"/*.dsc) || return 1
  awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF == 3 { print $1 "  " $3 }' "$dsc" >"$dir/sha256sums"
  [ -s "$dir/sha256sums" ] || { echo "no Checksums-Sha256 in $dsc"; return 1; }
  (cd "$dir" && sha256sum --strict -c sha256sums) || return 1
  touch "$dir/.checked"
}
run_step "fetch and check qt6-base $qt_version" "$toolchain/logs/fetch-qt.log" fetch_source qt6-base "$qt_version"
run_step "fetch and check libsodium $sodium_version" "$toolchain/logs/fetch-libsodium.log" fetch_source libsodium "$sodium_version"

# Unpacks the upstream tarball alone: Debian's patches are for Linux.
unpack_orig() {
  local package=$1 version=$2 into=$3
  rm -rf "$into" && mkdir -p "$into"
  local orig
  orig=$(ls "$cache_root/downloads/${package}_${version}"/*.orig.tar.*) || return 1
  tar -xf "$orig" -C "$into" --strip-components=1
}

# --- libsodium -----------------------------------------------------------------------------------

build_sodium() {
  local src=$toolchain/work/libsodium
  unpack_orig libsodium "$sodium_version" "$src"
  cd "$src"
  ./autogen.sh -s
  ./configure --host=$target --prefix="$toolchain/libsodium" CC="$cc" "${sodium_options[@]}"
  make -j"$jobs"
  make install
}
if ! finished "$toolchain/libsodium"; then
  rm -rf "$toolchain/libsodium"
  run_step "libsodium: unpack, configure, build, install" "$toolchain/logs/libsodium.log" build_sodium
  touch "$toolchain/libsodium/.finished"
fi

# --- Qt ------------------------------------------------------------------------------------------

# The toolchain Qt is built with; the program's build chains it in behind Qt's own.
cat >"$toolchain/mingw-w64-posix.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $cc)
set(CMAKE_CXX_COMPILER $cxx)
set(CMAKE_RC_COMPILER $target-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$target)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

unpack_patched_qt() {
  local src=$1
  unpack_orig qt6-base "$qt_version" "$src"
  local p
  for p in "${qt_patches[@]}"; do
    echo "applying $(basename "$p")"
    patch -p1 --forward --batch -d "$src" <"$p"
  done
}

# A cross-built Qt runs the host's Qt tools (moc, rcc, uic), which must be of its own version.
# Where the machine's Qt is another one (Debian 13 has 6.8), they are built first, from the
# same source, into the toolchain: a static host Qt with just what the tools need.
host_qt=/usr
host_qt_cmake=/usr/lib/x86_64-linux-gnu/cmake
machine_qt=$(/usr/lib/qt6/libexec/moc -v 2>/dev/null | awk '{ print $2 }' || true)
if [ "$machine_qt" != "${qt_version%%+*}" ]; then
  host_qt=$toolchain/qt-host
  host_qt_cmake=$host_qt/lib/cmake
fi
host_qt_configure() {
  local src=$toolchain/work/qtbase-host
  unpack_patched_qt "$src"
  rm -rf "$toolchain/work/qt-host-build"
  cmake -S "$src" -B "$toolchain/work/qt-host-build" -G Ninja \
    -DCMAKE_INSTALL_PREFIX="$host_qt" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF -DFEATURE_testlib=OFF -DFEATURE_printsupport=OFF -DFEATURE_opengl=OFF \
    -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_xcb=OFF -DFEATURE_xlib=OFF -DFEATURE_glib=OFF \
    -DFEATURE_icu=OFF -DFEATURE_libudev=OFF -DFEATURE_evdev=OFF -DFEATURE_libinput=OFF \
    -DFEATURE_eglfs=OFF -DFEATURE_linuxfb=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
}
if [ "$host_qt" != /usr ] && ! finished "$host_qt"; then
  rm -rf "$host_qt"
  say "the machine's Qt is ${machine_qt:-missing}: Qt ${qt_version%%+*}'s host tools are built first"
  run_step "host Qt: unpack, patch and configure" "$toolchain/logs/qt-host-configure.log" host_qt_configure
  run_step "host Qt: build" "$toolchain/logs/qt-host-build.log" \
    cmake --build "$toolchain/work/qt-host-build" --parallel "$jobs"
  run_step "host Qt: install" "$toolchain/logs/qt-host-install.log" cmake --install "$toolchain/work/qt-host-build"
  touch "$host_qt/.finished"
  rm -rf "$toolchain/work/qtbase-host" "$toolchain/work/qt-host-build"
fi

qt_configure() {
  local src=$toolchain/work/qtbase
  unpack_patched_qt "$src"
  rm -rf "$toolchain/work/qt-build"
  cmake -S "$src" -B "$toolchain/work/qt-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain/mingw-w64-posix.cmake" \
    -DCMAKE_INSTALL_PREFIX="$toolchain/qt" \
    -DQT_HOST_PATH="$host_qt" \
    -DQT_HOST_PATH_CMAKE_DIR="$host_qt_cmake" \
    "${qt_options[@]}"
}
if ! finished "$toolchain/qt"; then
  rm -rf "$toolchain/qt"
  run_step "Qt: unpack, patch and configure" "$toolchain/logs/qt-configure.log" qt_configure
  run_step "Qt: build (about 1,150 steps)" "$toolchain/logs/qt-build.log" \
    cmake --build "$toolchain/work/qt-build" --parallel "$jobs"
  run_step "Qt: install" "$toolchain/logs/qt-install.log" cmake --install "$toolchain/work/qt-build"
  touch "$toolchain/qt/.finished"
fi

cp "$toolchain/work/qt-build/.ninja_log" "$toolchain/logs/qt-build.ninja_log" 2>/dev/null || true
rm -rf "$toolchain/work"
say "finished: $toolchain"
echo "$toolchain"
