#!/bin/sh
# Runs every libFuzzer program of a VELLICOR_FUZZ build for a while:
#   tests/fuzz/run.sh BUILD_DIR SECONDS_EACH
# New inputs go to BUILD_DIR/fuzz-corpus/NAME (the stored seeds and
# regression inputs are read, never written); a crasher lands in
# BUILD_DIR/fuzz-crashes/ and fails the run: keep it in
# tests/fuzz/regressions/NAME once it is mended. Prints the executions of
# each target.
set -u
build=$1 seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
export LSAN_OPTIONS="suppressions=$here/../../tools/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
mkdir -p "$build/fuzz-crashes"
for name in image_bmp image_dds scenario wave net_message settings match_record; do
  program=$build/bin/vellicor-fuzz-$name
  corpus=$build/fuzz-corpus/$name
  mkdir -p "$corpus"
  set -- "$here/corpus/$name"
  [ -d "$here/regressions/$name" ] && set -- "$@" "$here/regressions/$name"
  log=$build/fuzz-$name.log
  # libFuzzer's 4,096 bytes hold no input that is slow for its length; a
  # scenario may be 16 MB (docs/testing.md says why it gets more room).
  length=
  [ "$name" = scenario ] && length="-max_len=1048576 -len_control=0"
  # shellcheck disable=SC2086
  "$program" $length -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-crashes/$name-" "$corpus" "$@" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ $rc -eq 0 ]; then
    echo "fuzz $name: ${runs:-?} executions in ${seconds} s, no crash"
  else
    echo "fuzz $name: FAILED after ${runs:-?} executions (exit $rc); see $log and $build/fuzz-crashes/"
    status=1
  fi
done
exit $status
