#!/usr/bin/env bash
# Fresh Debian roots of either supported release (bookworm, trixie), for running the suite and
# installing the package on the release the machine does not run. A root is made with Debian's
# own mmdebstrap from the mirrors that the machine's apt configuration names, with the release
# renamed, and kept as a tarball in the cache; each use unpacks a fresh copy of it.
#
#   tools/debian-root.sh make <release> <folder>     a fresh root in <folder> (made empty first)
#   tools/debian-root.sh run <folder> [--bind <folder outside> <folder in the root>]...
#                       <command...>             runs the command as root inside it
#   tools/debian-root.sh remove <folder>             removes a root made by make
#   tools/debian-root.sh sources <release> <deb|deb-src> <file>
#                       the machine's Debian entries renamed to <release>, as a deb822 file
#
# Needs root (through sudo for another user). A root is the / of a private mount namespace; it
# sees the host's /dev, /sys and network, and gets its own /proc, /tmp and /run, and the cache's
# apt archives, so that a second run downloads no package again. Environment:
# VILKOTTI_ROOT_CACHE names the cache folder (default: the user's XDG cache,
# ~/.cache/vilkotti-roots); a cached root older than a week is made anew.
set -euo pipefail

script_dir=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
cache=${VILKOTTI_ROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vilkotti-roots}
# What a root holds beyond minbase: enough to clone the tree and fetch over https.
base_packages=ca-certificates,git,sudo

fail() {
  echo "debian-root: $*" >&2
  exit 1
}
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

host_release() { (. /etc/os-release && echo "${VERSION_CODENAME:-}"); }

# The machine's entries for its own release, renamed to <release>, as one deb822 file of
# entries of <type> (deb, or deb-src for the Windows toolchain's sources): the suites keep their
# -updates and -security tails. Only the machine's Debian entries are taken, so that a
# third-party repository (with no such release) does not stop apt.
write_sources() {
  local release=$1 out=$2 type=${3:-deb} host file
  host=$(host_release)
  [ -n "$host" ] || fail "cannot tell the machine's Debian release from /etc/os-release"
  : >"$out"
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v host="$host" -v release="$release" -v type="$type" '
      BEGIN { RS = ""; FS = "\n" }
      {
        deb = 0; ours = 0
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^Types:/ && $i ~ /[ \t]deb([ \t]|$)/) deb = 1
          if ($i ~ /^Suites:/ && $i ~ ("[ \t]" host "([ \t-]|$)")) ours = 1
        }
        if (!deb || !ours) next
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^#/) continue
          if ($i ~ /^Types:/) print "Types: " type
          else if ($i ~ /^Suites:/) { line = $i; gsub("[ \t]" host, " " release, line); print line }
          else print $i
        }
        print ""
      }' "$file" >>"$out"
  done
  if [ -f /etc/apt/sources.list ]; then
    local uri suites line
    while read -r line; do
      uri=$(awk '{ print $2 }' <<<"$line")
      suites=$(awk '{ print $3 }' <<<"$line" | sed -E "s/^$host/$release/")
      printf 'Types: %s\nURIs: %s\nSuites: %s\nComponents: main\n\n' "$type" "$uri" "$suites" >>"$out"
    done < <(grep -E "^deb[[:space:]]+[^[]+[[:space:]]$host([[:space:]-]|$)" /etc/apt/sources.list || true)
  fi
  grep -q '^URIs:' "$out" || fail "no Debian $host entry in /etc/apt/sources.list or /etc/apt/sources.list.d/*.sources"
}

# The cached tarball of a fresh <release> root, made when missing or older than a week.
cached_root() {
  local release=$1 tarball=$cache/$1-minbase.tar
  if [ -f "$tarball" ] && [ -s "$tarball" ] && [ -z "$(find "$tarball" -mtime +7)" ]; then
    echo "$tarball"
    return
  fi
  command -v mmdebstrap >/dev/null || fail "mmdebstrap is missing (Debian package mmdebstrap)"
  mkdir -p "$cache"
  local sources=$cache/$release.sources
  write_sources "$release" "$sources"
  echo "debian-root: making a fresh $release root (mmdebstrap, the machine's mirrors)" >&2
  # mmdebstrap writes a tarball for a name ending in .tar.
  local part=$cache/$release-minbase.part.tar
  as_root rm -rf "$part"
  as_root mmdebstrap --quiet --mode=root --variant=minbase --include="$base_packages" \
    "$release" "$part" "$sources" >&2 || fail "mmdebstrap could not make a $release root"
  as_root chown "$(id -u):$(id -g)" "$part"
  mv "$part" "$tarball"
  echo "$tarball"
}

cmd_make() {
  local release=${1:?release} folder=${2:?folder}
  case $release in bookworm | trixie) ;; *) fail "unsupported release '$release' (bookworm or trixie)" ;; esac
  local tarball
  tarball=$(cached_root "$release")
  cmd_remove "$folder"
  mkdir -p "$folder"
  as_root tar -xf "$tarball" -C "$folder"
  echo "$release" >"$folder.release"
}

cmd_run() {
  local folder=${1:?folder}
  shift
  [ -f "$folder/etc/os-release" ] || fail "$folder is not a root made by $0 make"
  local release archives binds=()
  release=$(cat "$folder.release")
  archives=$cache/$release-archives
  mkdir -p "$archives/partial"
  binds=("$archives" /var/cache/apt/archives)
  while [ "${1:-}" = --bind ]; do
    [ -d "${2:-}" ] && [ -n "${3:-}" ] || fail "--bind needs a folder outside and a folder in the root"
    binds+=("$(readlink -f "$2")" "$3")
    shift 3
  done
  [ $# -gt 0 ] || fail "run: no command"
  # A private mount and pid namespace: nothing mounted or started in it outlives the command
  # (--kill-child ends it all when the command is stopped), nor shows outside.
  as_root unshare --mount --pid --fork --kill-child \
    "$script_dir/debian-root.sh" enter "$folder" "${#binds[@]}" "${binds[@]}" "$@"
}

# Inside the namespace of cmd_run: the mounts, then the command in the root.
cmd_enter() {
  local folder=$1 count=$2
  shift 2
  local binds=("${@:1:count}")
  shift "$count"
  mount --make-rprivate /
  # The root is a mount of its own, as / is, so that a private mount namespace can be made
  # inside it (unshare --mount, which the root tests use).
  mount --bind "$folder" "$folder"
  mount -t proc proc "$folder/proc"
  mount --rbind /dev "$folder/dev"
  mount --rbind /sys "$folder/sys"
  mount -t tmpfs -o mode=1777 tmpfs "$folder/tmp"
  mount -t tmpfs -o mode=0755 tmpfs "$folder/run"
  local i
  for ((i = 0; i < ${#binds[@]}; i += 2)); do
    mkdir -p "$folder/${binds[i + 1]}"
    mount --bind "${binds[i]}" "$folder/${binds[i + 1]}"
  done
  cp /etc/resolv.conf "$folder/etc/resolv.conf" 2>/dev/null || true
  # The root becomes the namespace's / (moved there, as switch_root does, before the chroot):
  # the kernel refuses a user namespace to a process whose root is not its namespace's, and the
  # tests make some.
  cd "$folder"
  mount --move . /
  exec chroot . /usr/bin/env -i HOME=/root USER=root LOGNAME=root LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin ${CI:+CI=$CI} "$@"
}

cmd_remove() {
  local folder=${1:?folder}
  [ -e "$folder" ] || return 0
  # Never follow a mount left inside (there are none once run has ended).
  as_root rm -rf --one-file-system "$folder"
  rm -f "$folder.release"
}

case "${1:-}" in
  make) shift; cmd_make "$@" ;;
  sources) shift; write_sources "${1:?release}" "${3:?file}" "${2:?type}" ;;
  run) shift; cmd_run "$@" ;;
  enter) shift; cmd_enter "$@" ;;
  remove) shift; cmd_remove "$@" ;;
  *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
esac
