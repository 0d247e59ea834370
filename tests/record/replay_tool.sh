#!/bin/bash
# vellicor-match --record writes records that vellicor-replay plays again
# without a difference (exit 0, one line per shot); one strike's strength
# one bit off fails at that shot (exit 1); a record that cannot be read
# gets one line naming the file and line (exit 2), as does one that is not a
# regular file, for the tool and for the game's --replay.
#   replay_tool.sh BIN_DIR
set -u
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$bin/vellicor-match" --a high --b middle --matches 2 --seed 3 --record "$dir/records" >"$dir/with.out" ||
  fail "vellicor-match --record"
"$bin/vellicor-match" --a high --b middle --matches 2 --seed 3 >"$dir/without.out" || fail "vellicor-match"
sed -E 's/"decision_ms":\{[^}]*\}//' "$dir/with.out" >"$dir/a"
sed -E 's/"decision_ms":\{[^}]*\}//' "$dir/without.out" >"$dir/b"
cmp -s "$dir/a" "$dir/b" || fail "--record changed the standard output"

for m in 1 2; do
  record=$dir/records/match-$m.jsonl
  [[ -f $record ]] || fail "no $record"
  # --a breaks the odd matches, --b the even ones.
  players='"computer-high","computer-middle"'
  [[ $m == 2 ]] && players='"computer-middle","computer-high"'
  head -1 "$record" | grep -qF ",\"players\":[$players]}" ||
    fail "match $m's header does not name both computers' levels: $(head -1 "$record")"
  "$bin/vellicor-replay" "$record" >"$dir/replay.out" 2>"$dir/replay.err"
  rc=$?
  [[ $rc == 0 ]] || fail "replay of match $m: exit $rc: $(tail -1 "$dir/replay.out") $(cat "$dir/replay.err")"
  shots=$(grep -c '"shot":' "$record")
  [[ $(grep -c ', same$' "$dir/replay.out") == "$shots" ]] || fail "match $m: not $shots lines of 'same'"
done

# Nine-ball and the Real model: their headers name them, and they replay
# (the Real model's strikes carry hit points off the centre).
"$bin/vellicor-match" --a high --b high --matches 1 --seed 5 --game nine --record "$dir/nine" >/dev/null ||
  fail "vellicor-match --game nine --record"
"$bin/vellicor-match" --a high --b middle --matches 1 --seed 7 --physics real --record "$dir/real" >/dev/null ||
  fail "vellicor-match --physics real --record"
head -1 "$dir/nine/match-1.jsonl" | grep -q '"game":"nine-ball",.*"physics":"classic"' ||
  fail "nine-ball header: $(head -1 "$dir/nine/match-1.jsonl")"
head -1 "$dir/real/match-1.jsonl" | grep -q '"game":"eight-ball",.*"physics":"real"' ||
  fail "Real header: $(head -1 "$dir/real/match-1.jsonl")"
grep -q '"hit":' "$dir/real/match-1.jsonl" || fail "no strike of the Real match has a hit point off the centre"
for record in "$dir/nine/match-1.jsonl" "$dir/real/match-1.jsonl"; do
  "$bin/vellicor-replay" "$record" >"$dir/replay.out" 2>"$dir/replay.err"
  rc=$?
  [[ $rc == 0 ]] || fail "replay of $record: exit $rc: $(tail -1 "$dir/replay.out") $(cat "$dir/replay.err")"
  shots=$(grep -c '"shot":' "$record")
  [[ $shots -gt 0 && $(grep -c ', same$' "$dir/replay.out") == "$shots" ]] || fail "$record: not $shots lines of 'same'"
done

# The second strike's power loses its lowest set bit: still a float, one bit off.
record=$dir/records/match-1.jsonl
line=$(grep -n '"strike"' "$record" | sed -n 2p | cut -d: -f1)
power=$(sed -n "${line}p" "$record" | sed -E 's/.*"power":"([^"]*)".*/\1/')
mantissa=${power%p*}
[[ $mantissa == *.* ]] || fail "the second strike's power $power has no fraction to alter"
digit=${mantissa: -1}
altered_digit=$(printf '%x' $((0x$digit & (0x$digit - 1))))
altered=${mantissa%?}$altered_digit
[[ $altered == *. ]] && altered=${altered%.}
altered="$altered""p${power#*p}"
sed "${line}s/\"power\":\"$power\"/\"power\":\"$altered\"/" "$record" >"$dir/altered.jsonl"
cmp -s "$record" "$dir/altered.jsonl" && fail "nothing altered"
"$bin/vellicor-replay" "$dir/altered.jsonl" >"$dir/replay.out" 2>"$dir/replay.err"
rc=$?
[[ $rc == 1 ]] || fail "altered record: exit $rc, expected 1"
tail -1 "$dir/replay.out" | grep -q '^shot 2: differs: ' || fail "altered record: $(tail -1 "$dir/replay.out")"

# A bad line: one line on standard error, nothing on standard output.
{ head -n 2 "$record"; printf '{"player":1,"pocket":9}\n'; } >"$dir/bad.jsonl"
"$bin/vellicor-replay" "$dir/bad.jsonl" >"$dir/replay.out" 2>"$dir/replay.err"
rc=$?
[[ $rc == 2 ]] || fail "bad record: exit $rc, expected 2"
[[ $(wc -l <"$dir/replay.err") == 1 && ! -s $dir/replay.out ]] || fail "bad record: not one line alone"
grep -qF "bad.jsonl:3: pocket 9 is not 1 to 6" "$dir/replay.err" || fail "bad record: $(cat "$dir/replay.err")"

# A FIFO or a device named as the record: refused in one line, exit 2, by the
# tool and by the game's --replay (which reads it before any window opens),
# without waiting for a writer that never comes.
mkfifo "$dir/fifo.jsonl"
for input in "$dir/fifo.jsonl" /dev/zero; do
  for program in "$bin/vellicor-replay" "$bin/vellicor --replay"; do
    # shellcheck disable=SC2086
    timeout 20 $program "$input" >"$dir/replay.out" 2>"$dir/replay.err"
    rc=$?
    [[ $rc == 2 ]] || fail "$program $input: exit $rc, expected 2"
    [[ $(wc -l <"$dir/replay.err") == 1 ]] || fail "$program $input: not one line: $(cat "$dir/replay.err")"
    grep -qF "$(basename "$input"): is not a regular file" "$dir/replay.err" ||
      fail "$program $input: $(cat "$dir/replay.err")"
  done
done
echo "replay tool: eight-ball, nine-ball and Real records replay, an altered strike fails at its shot, a bad line, a FIFO and a device are refused"
