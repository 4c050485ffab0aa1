#!/usr/bin/env bash
# Builds the whole program for Windows: the windows preset (build/windows), on the static Qt
# and libsodium of tools/windows-toolchain.sh, which builds them first when they are not cached.
# Used by ./dev and tests/windows-wine/windows-tests.sh. With --configure-only it stops after
# configuring (the code checks read the compile commands).
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

VILKOTTI_WINDOWS_TOOLCHAIN=$(tools/windows-toolchain.sh | tail -n 1)
export VILKOTTI_WINDOWS_TOOLCHAIN
cmake --preset windows >/dev/null
[ "${1:-}" = --configure-only ] && exit 0
cmake --build --preset windows
