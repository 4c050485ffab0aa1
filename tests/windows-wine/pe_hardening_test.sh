#!/usr/bin/env bash
# Each shipped Windows program is built with mingw-w64's hardening (cmake/Hardening.cmake): its
# PE header asks for ASLR with a 64-bit address space (DYNAMIC_BASE, HIGH_ENTROPY_VA) and for
# data that is never executed (NX_COMPAT), and it is linked with the stack protector's and
# _FORTIFY_SOURCE's checks: __stack_chk_fail and __stack_chk_guard, and __chk_fail, which a
# fortified call ends in (from libssp with Debian 12's mingw-w64, which also links its
# __memcpy_chk; Debian 13's mingw-w64 fortifies in its headers and links __chk_fail alone).
# Usage: pe_hardening_test.sh <objdump> <nm> <program.exe>...
set -euo pipefail
objdump=$1
nm=$2
shift 2
status=0
for program in "$@"; do
  name=$(basename "$program")
  header=$("$objdump" -p "$program" | sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p')
  for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    grep -qw "$flag" <<<"$header" || { echo "FAIL: $name's PE header lacks $flag" >&2; status=1; }
  done
  symbols=$("$nm" "$program")
  for symbol in __stack_chk_fail __stack_chk_guard __chk_fail; do
    grep -qE " [A-Za-z] $symbol\$" <<<"$symbols" \
      || { echo "FAIL: $name does not link $symbol (stack protector, _FORTIFY_SOURCE)" >&2; status=1; }
  done
  [ "$status" -ne 0 ] || echo "ok - $name: DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT, stack protector, _FORTIFY_SOURCE"
done
exit "$status"
