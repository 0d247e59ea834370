#!/bin/sh
# One scenario test of vellicor-sim.
#   run_case.sh SIM SCENARIO good EXPECTED  - exit 0, nothing on stderr, stdout equal to EXPECTED
#                                            (twice in a row, the second time through standard input)
#   run_case.sh SIM SCENARIO bad            - exit 2, nothing on stdout, one line on stderr
set -u
sim=$1 scenario=$2 mode=$3
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
fail() { echo "FAIL: $scenario: $*"; exit 1; }

case $mode in
good)
  expected=$4
  "$sim" "$scenario" >"$out" 2>"$err"; rc=$?
  [ $rc -eq 0 ] || fail "exit status $rc: $(cat "$err")"
  [ ! -s "$err" ] || fail "unexpected standard error: $(cat "$err")"
  cmp -s "$out" "$expected" || fail "output differs from $expected"
  "$sim" - <"$scenario" >"$out" 2>"$err" || fail "standard input run failed"
  cmp -s "$out" "$expected" || fail "standard input run differs from $expected"
  ;;
bad)
  "$sim" "$scenario" >"$out" 2>"$err"; rc=$?
  [ $rc -eq 2 ] || fail "exit status $rc, expected 2"
  [ ! -s "$out" ] || fail "standard output is not empty"
  lines=$(wc -l <"$err")
  [ "$lines" -eq 1 ] || fail "$lines lines on standard error, expected 1"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
echo "ok: $scenario"
