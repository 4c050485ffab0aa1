#!/usr/bin/env bash
# The installed program finds its own title bars too: installed into a fresh prefix, where Qt
# finds the plugin only through the program's library folder, not beside the program.
# Usage: installed_decorations_test.sh <build folder> <folder for screenshots>
set -euo pipefail
build=$1
artifacts=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
[ ! -e "$prefix/bin/wayland-decoration-client" ] || { echo "FAIL: a plugin folder beside the program" >&2; exit 1; }
bash "$(dirname "$0")/client_decorations_test.sh" "$prefix/bin/vilkotti" "$artifacts"
