#!/usr/bin/env bash
# Runs a test program that needs root and a mount namespace of its own (it makes that itself
# with unshare --mount), for whoever runs the tests:
#   - as root: directly, once unshare --mount is known to work;
#   - otherwise in an unprivileged user namespace whose root is this user, with the user's
#     subordinate ids (/etc/subuid, /etc/subgid, through newuidmap) as the other users, so that
#     the program can also act as nobody;
#   - otherwise through sudo without a password (sudo -n).
# When none of them works it fails and says what is missing and how to get it.
#
#   cmake/run-as-root.sh <program> [arguments...]
set -uo pipefail

# What the test environment sets and the program needs, passed through sudo's clean environment.
kept_variables=(QT_QPA_PLATFORM ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS)

fail() {
  echo "run-as-root: $*" >&2
  exit 1
}

kept_environment() {
  local name
  for name in "${kept_variables[@]}"; do
    [ -n "${!name+x}" ] && printf '%s=%s\n' "$name" "${!name}"
  done
}

# The first subordinate range of at least 65535 ids that /etc/sub{u,g}id gives this user, as
# "start"; nothing when there is none.
subordinate_start() {
  local file=$1 user uid name start count
  user=$(id -un)
  uid=$(id -u)
  [ -r "$file" ] || return 0
  while IFS=: read -r name start count; do
    if { [ "$name" = "$user" ] || [ "$name" = "$uid" ]; } && [ "${count:-0}" -ge 65535 ]; then
      echo "$start"
      return 0
    fi
  done <"$file"
}

if [ "$(id -u)" -eq 0 ]; then
  if ! problem=$(unshare --mount --propagation private true 2>&1); then
    fail "running as root, but cannot make a private mount namespace (${problem:-unshare --mount failed})." \
      "This is usually a container without the capability CAP_SYS_ADMIN: start it with" \
      "'--cap-add SYS_ADMIN' (docker or podman run; '--security-opt seccomp=unconfined' too where" \
      "seccomp blocks unshare), or run the tests on a machine or VM as root or as a user with sudo."
  fi
  exec "$@"
fi

# An unprivileged user namespace: this user is its root, the subordinate ids its other users.
user_namespace_problem=""
uid_start=$(subordinate_start /etc/subuid)
gid_start=$(subordinate_start /etc/subgid)
if ! command -v newuidmap >/dev/null || ! command -v newgidmap >/dev/null; then
  user_namespace_problem="newuidmap and newgidmap are missing (Debian package uidmap)"
elif [ -z "$uid_start" ] || [ -z "$gid_start" ]; then
  user_namespace_problem="$(id -un) has no range of 65536 subordinate ids in /etc/subuid and /etc/subgid"
fi
namespace=(unshare --map-user=0 --map-group=0 --map-users="$uid_start,1,65535"
  --map-groups="$gid_start,1,65535")
if [ -z "$user_namespace_problem" ]; then
  if problem=$("${namespace[@]}" --mount --propagation private true 2>&1); then
    exec "${namespace[@]}" "$@"
  fi
  user_namespace_problem="the kernel refuses an unprivileged user namespace (${problem:-unshare failed})"
fi

if problem=$(sudo -n true 2>&1); then
  mapfile -t kept < <(kept_environment)
  exec sudo -n env "${kept[@]}" "$@"
fi
sudo_problem=${problem:-sudo -n failed}
command -v sudo >/dev/null || sudo_problem="sudo is not installed"

fail "$(basename "$1") needs root and a mount namespace of its own, and neither way to get them works here:" \
  "a user namespace: $user_namespace_problem; sudo: $sudo_problem." \
  "Either run the tests as root; or give this user passwordless sudo, or run 'sudo -v' just" \
  "before them; or allow user namespaces: install uidmap and give the user subordinate ids" \
  "('sudo usermod --add-subuids 100000-165535 --add-subgids 100000-165535 $(id -un)'), with" \
  "the sysctl user.max_user_namespaces above 0."
