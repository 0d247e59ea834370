#!/bin/bash
# vellicor-sim against input and output that are not a scenario file on a
# working disk: each case ends with its documented exit status (2 for bad
# input, 1 for output that cannot be written), one line on standard error
# that says the cause in plain ASCII, and no crash or signal.
#   hostile_input.sh SIM
set -u
sim=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0
good='{"rack":0.5,"cue_velocity":[0,0,7]}'
printf '%s' "$good" >"$dir/good.json"
# A list of 200,000 empty objects (1.2 MB), which once took a minute to refuse.
{ printf '{"zz":['; yes '{},' | head -n 199999 | tr -d '\n'; printf '{}]}'; } >"$dir/objects.json"
mkdir "$dir/folder.json"
head -c $((16 * 1024 * 1024 + 1)) /dev/zero | tr '\0' ' ' >"$dir/large.json"
raw_path=$(printf '%s/no\n\033[31mred.json' "$dir")

# check NAME EXPECTED_STATUS TEXT COMMAND...: TEXT must appear in the line.
check() {
  local name=$1 expected=$2 text=$3
  shift 3
  "$@" >"$dir/out" 2>"$dir/err"
  local rc=$? lines
  lines=$(wc -l <"$dir/err")
  local why=
  [[ $rc == "$expected" ]] || why="exit status $rc, expected $expected"
  [[ -z $why && $lines != 1 ]] && why="$lines lines on standard error"
  [[ -z $why ]] && LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f-\xff]' "$dir/err" && why="raw control bytes"
  [[ -z $why ]] && ! grep -qF -- "$text" "$dir/err" && why="the line does not say '$text'"
  [[ -z $why && $expected == 2 && -s $dir/out ]] && why="standard output is not empty"
  if [[ -n $why ]]; then
    echo "FAIL: $name: $why: $(head -c 300 "$dir/err")"
    status=1
  else
    echo "ok: $name: $(cat "$dir/err")"
  fi
}

check "a path with a line feed and ESC" 2 'red.json: cannot be opened' "$sim" "$raw_path"
check "a directory" 2 'folder.json: is a directory' "$sim" "$dir/folder.json"
check "a directory as standard input" 2 'standard input: is a directory' sh -c '"$1" - <"$2"' sh "$sim" "$dir/folder.json"
check "closed standard input" 2 'standard input: no input' sh -c '"$1" - <&-' sh "$sim"
check "empty standard input" 2 'standard input: no input' sh -c '"$1" - </dev/null' sh "$sim"
check "a device named as the scenario" 2 '/dev/zero: is not a regular file' "$sim" /dev/zero
# A FIFO with no writer: opened without waiting for one, and refused.
mkfifo "$dir/fifo.json"
check "a FIFO named as the scenario" 2 'fifo.json: is not a regular file' timeout 20 "$sim" "$dir/fifo.json"
check "endless standard input" 2 'larger than 16 MB' sh -c '"$1" - </dev/zero' sh "$sim"
check "a file of 16 MB and one byte" 2 'larger than 16 MB' "$sim" "$dir/large.json"
check "200,000 empty objects" 2 'more than 100000 values' "$sim" "$dir/objects.json"
check "standard output on a full disk" 1 'standard output: cannot be written (No space left on device)' \
  sh -c '"$1" "$2" >/dev/full' sh "$sim" "$dir/good.json"
# 4 blocks of 512 or 1024 bytes: far below the shot's trace.
check "standard output past a file-size limit" 1 'standard output: cannot be written (File too large)' \
  sh -c 'ulimit -f 4; "$1" "$2" >"$3"' sh "$sim" "$dir/good.json" "$dir/limited.txt"
exit $status
