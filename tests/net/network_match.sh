#!/usr/bin/env bash
# Two vellicor-match processes play over loopback (127.0.0.1 only):
#   network_match.sh MODE MATCH_TOOL [PROXY [REPLAY_TOOL]]
# MODE:
#   loopback  two matches; both sides print the same lines and write the
#             same records, which the replay tool verifies
#   proxy     one match through the lossy proxy (10 % of datagrams dropped,
#             the rest held up to 100 ms, fixed seed); ENet recovers
#   resync    the guest's table is made to differ after shot 3; the host's
#             table puts it right, both say so and both records note it
#   killed    the guest dies with its strike of shot 4 or later on its way;
#             the host says so within 15 s
#   mismatch  the sides' physics differ: both refuse with one line naming it
#   hostile   the guest sends a decision for the host's player: the host
#             disconnects it with one line
# Every wait is bounded; figures go to standard output for the log.
set -u
mode=$1 tool=$2 proxy=${3:-} replay=${4:-}
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($mode): $*"
  for f in "$work"/*.out "$work"/*.err; do [ -f "$f" ] && { echo "--- $(basename "$f")"; tail -n 20 "$f"; }; done
  exit 1
}

# Starts the host on a free loopback port; sets host_pid and port.
start_host() {
  "$tool" --host 127.0.0.1:0 "$@" >"$work/host.out" 2>"$work/host.err" &
  host_pid=$!
  pids+=("$host_pid")
  port=
  for _ in $(seq 1 100); do
    port=$(sed -n 's/^vellicor-match: hosting on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/host.err")
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  fail "the host never said its port"
}

start_guest() {
  "$tool" --join "127.0.0.1:$1" "${@:2}" >"$work/guest.out" 2>"$work/guest.err" &
  guest_pid=$!
  pids+=("$guest_pid")
}

# Waits for a process at most $2 seconds; sets status.
wait_for() {
  local pid=$1 limit=$2
  for _ in $(seq 1 $((limit * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      return 0
    fi
    sleep 0.1
  done
  fail "process $pid still running after $limit s"
}

same_lines() {
  cmp -s "$work/host.out" "$work/guest.out" || fail "the two sides printed different lines"
  [ "$(wc -l <"$work/host.out")" -eq "$1" ] || fail "expected $1 lines"
  grep -q '"summary"' "$work/host.out" || fail "no summary"
}

# Both sides wrote the same record of each of $1 matches, and the replay
# tool plays each again without a difference.
same_records() {
  local m
  for m in $(seq 1 "$1"); do
    local h="$work/host-records/match-$m.jsonl" g="$work/guest-records/match-$m.jsonl"
    [ -s "$h" ] && [ -s "$g" ] || fail "match $m: a side wrote no record"
    cmp -s "$h" "$g" || fail "match $m: the two sides' records differ"
    "$replay" "$h" >"$work/replay-$m.out" 2>&1 || fail "match $m: the replay differs: $(tail -n 1 "$work/replay-$m.out")"
  done
  echo "records: $(wc -l <"$work/host-records/match-1.jsonl") lines in match 1, the same on both sides, replayed"
}

one_line() {
  [ "$(wc -l <"$1")" -eq 1 ] || fail "$(basename "$1") has not exactly one line"
  grep -q "$2" "$1" || fail "$(basename "$1") does not say: $2"
}

case "$mode" in
  loopback)
    start_host --a middle --matches 2 --seed 11 --record "$work/host-records"
    start_guest "$port" --b low --record "$work/guest-records"
    wait_for "$guest_pid" 200; [ "$status" -eq 0 ] || fail "guest exit $status"
    wait_for "$host_pid" 20; [ "$status" -eq 0 ] || fail "host exit $status"
    same_lines 3
    same_records 2
    grep -h 'bytes sent' "$work/host.err" "$work/guest.err"
    ;;
  proxy)
    start_host --a low --matches 1 --seed 3
    "$proxy" "$port" 10 100 200 20261217 >"$work/proxy.out" &
    proxy_pid=$!
    pids+=("$proxy_pid")
    for _ in $(seq 1 50); do grep -q '^port ' "$work/proxy.out" && break; sleep 0.1; done
    proxy_port=$(sed -n 's/^port //p' "$work/proxy.out")
    [ -n "$proxy_port" ] || fail "the proxy never said its port"
    started=$(date +%s)
    start_guest "$proxy_port" --b low
    wait_for "$guest_pid" 220; [ "$status" -eq 0 ] || fail "guest exit $status"
    wait_for "$host_pid" 20; [ "$status" -eq 0 ] || fail "host exit $status"
    elapsed=$(( $(date +%s) - started ))
    kill -TERM "$proxy_pid"; wait "$proxy_pid"
    same_lines 2
    echo "through the proxy in ${elapsed} s: $(tail -n 1 "$work/proxy.out")"
    grep -h 'bytes sent' "$work/host.err" "$work/guest.err"
    ;;
  resync)
    start_host --a low --matches 1 --seed 7 --record "$work/host-records"
    start_guest "$port" --b low --test-differ-at 3 --record "$work/guest-records"
    wait_for "$guest_pid" 200; [ "$status" -eq 0 ] || fail "guest exit $status"
    wait_for "$host_pid" 20; [ "$status" -eq 0 ] || fail "host exit $status"
    same_lines 2
    same_records 1
    grep -q '^{"resync":3,"guest_hash":"[0-9a-f]\{16\}"}$' "$work/host-records/match-1.jsonl" ||
      fail "the record does not note the resynchronisation after shot 3"
    grep -q '"resyncs":1' "$work/host.out" || fail "the summary counts no resynchronisation"
    grep -q 'shot 3: the tables differ .*the host.s table is sent' "$work/host.err" || fail "the host did not say it"
    grep -q 'shot 3: the tables differ .*the host.s table is taken' "$work/guest.err" || fail "the guest did not say it"
    ;;
  killed)
    start_host --a low --matches 1 --seed 7
    start_guest "$port" --b low --test-die-at 4
    wait_for "$guest_pid" 120 2>/dev/null
    [ "$status" -eq 137 ] || fail "the guest was not killed (exit $status)"
    died=$(date +%s%N)
    wait_for "$host_pid" 20
    took=$(( ($(date +%s%N) - died) / 1000000 ))
    [ "$status" -eq 1 ] || fail "host exit $status"
    [ "$took" -le 15000 ] || fail "the host took $took ms"
    grep -v '^vellicor-match: hosting on' "$work/host.err" >"$work/host.err.tail"
    one_line "$work/host.err.tail" 'the other side \(left\|fell silent for 10 s\); the match ends'
    echo "the host said so $took ms after the guest died"
    ;;
  mismatch)
    start_host --a low --matches 1 --seed 7 --physics real
    start_guest "$port" --b low
    wait_for "$guest_pid" 30; [ "$status" -eq 1 ] || fail "guest exit $status"
    wait_for "$host_pid" 30; [ "$status" -eq 1 ] || fail "host exit $status"
    grep -v '^vellicor-match: hosting on' "$work/host.err" >"$work/host.err.tail"
    one_line "$work/host.err.tail" 'refused: the physics: real here, fixed-tick there'
    one_line "$work/guest.err" 'the host refused the match: the physics: fixed-tick here, real there'
    [ ! -s "$work/host.out" ] && [ ! -s "$work/guest.out" ] || fail "a refused match printed lines"
    ;;
  hostile)
    start_host --a low --matches 1 --seed 7
    start_guest "$port" --b low --test-hostile
    wait_for "$host_pid" 30; [ "$status" -eq 1 ] || fail "host exit $status"
    wait_for "$guest_pid" 30; [ "$status" -eq 1 ] || fail "guest exit $status"
    grep -v '^vellicor-match: hosting on' "$work/host.err" >"$work/host.err.tail"
    one_line "$work/host.err.tail" 'broke the protocol (a decision for player 1, who plays on this side); disconnected'
    one_line "$work/guest.err" 'the other side left; the match ends'
    ;;
  *)
    fail "unknown mode"
    ;;
esac
echo "ok: $mode"
