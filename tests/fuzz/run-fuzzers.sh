#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a bounded time, side by side, starting from
# the committed seed corpus plus what earlier runs found (kept in the build folder). Prints
# each target's number of runs; exits non-zero when any target found a failing input, which
# it leaves in <build>/fuzz-artifacts/ and prints.
#   tests/fuzz/run-fuzzers.sh <fuzz build folder> <seconds per target>
set -euo pipefail

build=$(cd "${1:?usage: run-fuzzers.sh <fuzz build folder> <seconds>}" && pwd)
seconds=${2:?usage: run-fuzzers.sh <fuzz build folder> <seconds>}
source_dir=$(cd "$(dirname "$0")" && pwd)
artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"

# clang's runtime symbolizes reports with llvm-symbolizer (the llvm package puts it on the PATH).
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer)}
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Extra libFuzzer options per target.
declare -A options=(
  [fuzz_quantity_text]="-max_len=256"
  # Long enough inputs for a cost that grows faster than the size to exceed the target's
  # per-byte bounds on memory and time.
  [fuzz_registry_file]="-max_len=65536 -dict=$source_dir/registry_file.dict"
  [fuzz_key_value]="-max_len=2048"
  # Argon2id's interactive work area is 64 MiB: a hash string that asked for more would
  # push the process over this limit (ASan and Qt take about 100-170 MB of their own).
  [fuzz_password]="-max_len=512 -rss_limit_mb=512 -malloc_limit_mb=64 -timeout=10"
  # The same limits; a check that blocked on what is at the setting's place times out.
  [fuzz_password_file]="-max_len=4096 -rss_limit_mb=512 -malloc_limit_mb=64 -timeout=10"
)

pids=()
for target in "${!options[@]}"; do
  corpus=$build/fuzz-corpus/$target
  mkdir -p "$corpus"
  # shellcheck disable=SC2086 # the options are words on purpose
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$artifacts/$target-" ${options[$target]} \
    "$corpus" "$source_dir/corpus/$target" >"$build/$target.log" 2>&1 &
  pids+=("$!:$target")
done

failed=0
for entry in "${pids[@]}"; do
  pid=${entry%%:*} target=${entry#*:}
  if wait "$pid"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$target.log")
    echo "fuzz: $target: ok, ${runs:-?} runs in ${seconds} s, corpus $(ls "$build/fuzz-corpus/$target" | wc -l) inputs"
  else
    failed=1
    echo "fuzz: $target: FAILED (log: $build/$target.log)" >&2
    grep -E -A40 '^==[0-9]+==|check failed|ERROR: libFuzzer' "$build/$target.log" | head -80 >&2 || true
  fi
done
exit "$failed"
