#!/usr/bin/env bash
# The code checks behind `./dev check`: clang-format in check mode over every C++ file,
# clang-tidy (the committed .clang-tidy) over the program's own code, natively and, when the
# Windows build is configured, its Windows-only files with the mingw-w64 compile commands, and
# the written rules of the README's Contributing section. Each finding is one line that starts
# with file:line and ends with the rule in brackets; the exit status is 1 when there is any.
#
#   tools/check-code.sh <native build folder> [<windows build folder>]
set -uo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

native_build=${1:?usage: tools/check-code.sh <native build folder> [<windows build folder>]}
windows_build=${2:-}
jobs=$(nproc)
findings=$(mktemp)
trap 'rm -f "$findings" "$findings".*' EXIT

# The files to check come from git. Where git cannot read the tree (a worktree whose repository
# lies outside a Debian root it is checked in, say), nothing would be checked and all be clean.
if [ -z "$(git ls-files -- '*.cpp' 2>/dev/null)" ]; then
  echo "check: git lists no C++ files here; is this a checkout whose .git git can reach?" >&2
  exit 2
fi

cpp_files() { git ls-files -- '*.cpp' '*.h'; }
# The program's own sources: everything but the tests.
product_sources() { git ls-files -- '*.cpp' | grep -v '^tests/'; }

# The sources a compile_commands.json compiles, relative to the tree.
compiled_sources() {
  python3 - "$1" "$PWD" <<'EOF'
import json, os, sys
top = sys.argv[2]
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(top + "/"):
        print(os.path.relpath(path, top))
EOF
}

check_format() {
  # clang-format names file:line:col and ends with [-Wclang-format-violations].
  cpp_files | xargs -r -P "$jobs" -n 8 clang-format --dry-run --Werror 2>&1 \
    | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' >>"$findings"
}

# Runs clang-tidy over the named files (read from stdin) with the given extra arguments.
run_tidy() {
  local build=$1
  shift
  xargs -r -P "$jobs" -n 2 clang-tidy -p "$build" --quiet "$@" 2>/dev/null \
    | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' | sed "s|^$PWD/||" >>"$findings"
}

check_tidy_native() {
  compiled_sources "$native_build/compile_commands.json" | sort -u >"$findings.native"
  product_sources | sort -u | comm -12 - "$findings.native" | run_tidy "$native_build"
}

# The Windows-only files, with the mingw-w64 command lines: clang needs the target and the
# mingw g++ library headers (but not gcc's own intrinsics, which clang brings itself).
check_tidy_windows() {
  [ -n "$windows_build" ] || return 0
  if [ ! -f "$windows_build/compile_commands.json" ]; then
    echo "$windows_build/compile_commands.json: missing: configure the windows preset first [check-setup]" >>"$findings"
    return
  fi
  local arguments=(--extra-arg=--target=x86_64-w64-mingw32) folder
  while read -r folder; do
    arguments+=("--extra-arg-before=-isystem$(readlink -f "$folder")")
  done < <(x86_64-w64-mingw32-g++-posix -std=c++20 -E -x c++ -v - </dev/null 2>&1 \
    | sed -n '/^#include <...> search starts here/,/^End of search list/p' | grep '^ /' | grep '/c++')
  compiled_sources "$windows_build/compile_commands.json" | sort -u >"$findings.windows"
  product_sources | sort -u | comm -12 - "$findings.windows" | comm -23 - "$findings.native" \
    | run_tidy "$windows_build" "${arguments[@]}"
}

# The code with // comments and string literals blanked out, as file:line:text.
code_lines() {
  cpp_files | xargs -r grep -nH '' | sed -E "s#'(\\.|[^'\\])'#''#g" | sed -E 's#"([^"\\]|\\.)*"#""#g; s#//.*##'
}

check_rules() {
  # No text goes through tr(): the program has one language.
  code_lines | grep -E '^[^:]+:[0-9]+:.*(\<tr|QCoreApplication::translate|\<qsTr)\(' \
    | sed -E 's/^([^:]+:[0-9]+):.*/\1: a text goes through tr(); write it as a QStringLiteral [rule-no-tr]/' \
      >>"$findings"
  # No m_ prefix: a private data member ends in _.
  code_lines | grep -E '^[^:]+:[0-9]+:.*\<m_[A-Za-z0-9_]' \
    | sed -E 's/^([^:]+:[0-9]+):.*/\1: an m_ name; a private data member ends in _ instead [rule-no-m-prefix]/' \
      >>"$findings"
  # Every text of a .ui file is marked notr="true".
  git ls-files -- '*.ui' | xargs -r grep -nHE '<string( [^>]*)?>' | grep -v 'notr="true"' \
    | sed -E 's/^([^:]+:[0-9]+):.*/\1: a .ui text without notr="true" [rule-ui-notr]/' >>"$findings"
}

check_format
check_tidy_native
check_tidy_windows
check_rules

count=$(sort -u "$findings" | tee "$findings.sorted" | wc -l)
cat "$findings.sorted"
if [ "$count" -gt 0 ]; then
  echo "check: $count finding(s)" >&2
  exit 1
fi
echo "check: clean (clang-format, clang-tidy${windows_build:+ native and Windows}, the written rules)"
