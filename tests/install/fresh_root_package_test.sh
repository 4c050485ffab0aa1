#!/usr/bin/env bash
# Installs the .deb with apt into a fresh root of the Debian release it was built on, as an
# administrator would, and starts the installed program there: its dependencies must be that
# release's packages, and it must come up with the sign-in dialog and end on Esc.
# Usage: fresh_root_package_test.sh <release> <.deb>
set -euo pipefail
release=$1
deb=$(readlink -f "$2")
here=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
top=$here/../..
roots=${VILKOTTI_ROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vilkotti-roots}
root=$roots/$release-package
source "$here/../harness/harness.sh"
[ -f "$deb" ] || fail "no package $2"

"$top/tools/debian-root.sh" make "$release" "$root"
trap '"$top/tools/debian-root.sh" remove "$root"' EXIT
if [ "$(id -u)" -eq 0 ]; then cp "$deb" "$root/root/"; else sudo cp "$deb" "$root/root/"; fi

# In the root: apt resolves the package's Depends from the release's archive; Xvfb and xdotool
# only watch the program. The script there is the harness's steps, then the one below.
{
  cat "$here/../harness/harness.sh"
  cat <<'EOF'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -q >/dev/null
apt-get install -y -q --no-install-recommends "/root/$1" >/root/apt.log 2>&1 \
  || { tail -n 30 /root/apt.log; fail "apt-get could not install $1"; }
echo "ok - apt installed $1 with: $(dpkg-deb -f "/root/$1" Depends)"
for program in /usr/bin/vilkotti /usr/sbin/vilkotti-passwd; do
  if ldd "$program" | grep 'not found'; then fail "$program lacks a library"; fi
done
apt-get install -y -q --no-install-recommends xvfb xauth xdotool >/root/apt-tools.log 2>&1 \
  || { tail -n 30 /root/apt-tools.log; fail "apt-get could not install Xvfb and xdotool"; }

exec 7>/tmp/displayfd
Xvfb -displayfd 7 -noreset -nolisten tcp -screen 0 1024x768x24 >/tmp/xvfb.log 2>&1 &
wait_until 60 test -s /tmp/displayfd || fail "Xvfb did not start: $(cat /tmp/xvfb.log)"
export DISPLAY=:$(head -n1 /tmp/displayfd) XDG_RUNTIME_DIR=/tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
/usr/bin/vilkotti >/tmp/vilkotti.log 2>&1 & app=$!
login=$(timeout 120 xdotool search --sync --name '^Login to Vilkotti sales manager$' | head -n1) \
  || fail "no sign-in dialog: $(cat /tmp/vilkotti.log)"
echo "ok - the installed program opens the sign-in dialog"
xdotool windowfocus --sync "$login" key Escape
status=0
wait_until 60 process_ended "$app" || fail "the program did not end on Esc"
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with $status: $(cat /tmp/vilkotti.log)"
echo "ok - Esc ends it"
EOF
} | "$top/tools/debian-root.sh" run "$root" /bin/bash -s "$(basename "$deb")" || fail "in the fresh $release root (above)"
echo "ok - the package installs and runs on a fresh Debian $release"
