#!/usr/bin/env bash
# The desktop benchmark: the real game under a virtual display, measured as a
# player's machine sees it, in one table.
#   desktop_bench.sh PROGRAM [SECONDS] [WIDTHxHEIGHT]
# WIDTHxHEIGHT: the game's window (menu bar included) from its settings
# file, at the screen's corner; the start size when not given.
# Environment: BENCH_DISPLAY=:NN starts Xvfb on that display (else xvfb-run
# picks a free one); BENCH_COMPARE=0 skips Foobillard++ even when installed;
# BENCH_VIEW=sharp|stretched runs the game with --display so;
# BENCH_STYLE=classic|modern with --style so.
#
# Figures:
# - launch to window: from the launch until xdotool sees the window mapped
#   (looked for every 20 ms);
# - launch to first frame: until the first paint with a frame of the table
#   has been swapped (the game reports it when VELLICOR_FRAME_LOG is set),
#   and the process's CPU time (all threads, and the game's thread alone)
#   up to then: the median of
#   BENCH_LAUNCHES (default 5) launches of their own, nothing else running,
#   with the fastest and the slowest;
# - CPU while aiming: utime + stime of the game's process group over SECONDS
#   (default 20) with no input, from when the turn's approach has ended (the
#   frame log shows frames shown again), in % of one core; resident memory
#   after it;
# - then a scripted session: a shot (Space), CPU over the first 5 s of the
#   rolling balls, a resize of the window, the turn change with its label and
#   a new game (F2); frame intervals over all of it, from the frame log the
#   game writes to standard error (maximum and 99th percentile), the CPU
#   time the process spent from one frame to the next (all threads), also
#   for the first 5 s of rolling alone (median, p99, max), and the same for
#   the game's own thread (the renderer's threads left out): on a
#   busy machine the intervals grow with the load, the CPU time does not
#   (the game's thread the least: the renderer's threads compete for cores);
#   and frame times, from the pump of events that begins a frame to its
#   present. An interval is the pacing's 25 ms plus what one frame took
#   more than the one before: the first moving frame after frames shown
#   again (a shot after aiming) makes the longest.
# CPU time rather than wall-clock time: other work on the machine slows the
# game's clock but does not add to its CPU time.
set -u
prog=$(readlink -f "$1")
seconds=${2:-20}
size=${3:-}
args=()
[[ -n ${BENCH_VIEW:-} ]] && args=(--display "$BENCH_VIEW")
[[ -n ${BENCH_STYLE:-} ]] && args+=(--style "$BENCH_STYLE")
screen=1280x1024
if [[ -n $size ]]; then
  [[ $size =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "desktop_bench: the window size is WIDTHxHEIGHT, not '$size'"; exit 2; }
  # A screen with room for the window.
  screen="$(( BASH_REMATCH[1] > 1280 ? BASH_REMATCH[1] + 64 : 1280 ))x$(( BASH_REMATCH[2] > 1024 ? BASH_REMATCH[2] + 64 : 1024 ))"
fi

for tool in xdotool Xvfb; do
  command -v "$tool" >/dev/null || { echo "desktop_bench: $tool is not installed"; exit 77; }
done
if [[ -z ${BENCH_INNER:-} ]]; then
  if [[ -n ${BENCH_DISPLAY:-} ]]; then
    Xvfb "$BENCH_DISPLAY" -screen 0 "${screen}x24" -noreset >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null' EXIT
    for _ in $(seq 50); do xdpyinfo -display "$BENCH_DISPLAY" >/dev/null 2>&1 && break; sleep 0.1; done
    BENCH_INNER=1 DISPLAY=$BENCH_DISPLAY "$0" "$@"
    exit $?
  fi
  BENCH_INNER=1 exec xvfb-run -a -s "-screen 0 ${screen}x24 -noreset" "$0" "$@"
fi

tck=$(getconf CLK_TCK)
work=$(mktemp -d)
# The bench resizes the window: its settings go to a folder of its own.
export XDG_CONFIG_HOME=$work/config
trap 'rm -rf "$work"' EXIT
if [[ -n $size ]]; then
  mkdir -p "$XDG_CONFIG_HOME/vellicor"
  printf '{"version": 1, "window": {"x": 0, "y": 0, "width": %d, "height": %d}}\n' "${size%x*}" "${size#*x}" \
    >"$XDG_CONFIG_HOME/vellicor/settings.json"
fi

# CPU ticks (utime + stime, all threads) of every process in the group.
group_ticks() {
  local total=0 p line
  for p in $(pgrep -g "$pgid"); do
    read -r line <"/proc/$p/stat" 2>/dev/null || continue
    line=${line##*) }
    # after the name: state ppid pgrp ...; utime and stime are the 12th and 13th
    set -- $line
    total=$((total + ${12} + ${13}))
  done
  echo "$total"
}
group_rss_mb() {
  local total=0 p kb
  for p in $(pgrep -g "$pgid"); do
    kb=$(awk '/^VmRSS/ {print $2}' "/proc/$p/status" 2>/dev/null)
    total=$((total + ${kb:-0}))
  done
  echo $(( (total + 512) / 1024 ))
}
now_ns() { date +%s%N; }
# wait_for_rest LOG: until the last ten frames in the game's frame log took
# under 3 ms of CPU each (shown again, not drawn), or 60 s.
wait_for_rest() {
  local i
  for ((i = 0; i < 300; i++)); do
    awk '/^vellicor-frame/ { if (c != "") print $3 - c; c = $3 }' "$1" | tail -10 |
      awk '$1 < 3000 { n++ } END { exit !(n >= 10) }' && return 0
    sleep 0.2
  done
  echo "desktop_bench: the game's frames never came to rest" >&2
  return 1
}
percent() { awk -v t="$1" -v s="$2" -v k="$tck" 'BEGIN { printf "%.1f", 100 * t / k / s }'; }

# measure NAME WINDOW_NAME COMMAND...: fills the figures of one program.
measure() {
  local name=$1 title=$2; shift 2
  local log=$work/$name.log
  local start; start=$(now_ns)
  VELLICOR_FRAME_LOG=1 setsid "$@" 2>"$log" >/dev/null &
  pid=$!
  pgid=$pid
  local wid=
  for _ in $(seq 1500); do
    wid=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -1)
    [[ -n $wid ]] && break
    sleep 0.02
  done
  local shown; shown=$(now_ns)
  if [[ -z $wid ]]; then echo "desktop_bench: no window of $name"; kill -- -"$pgid" 2>/dev/null; return 1; fi
  eval "${name}_window=$(awk -v a="$start" -v b="$shown" 'BEGIN { printf "%.2f", (b - a) / 1e9 }')"
  # The turn's approach flies for 101 frames (2.5 s at the pacing, longer
  # when its frames take longer); aiming is measured from when frames are
  # shown again, at least 5 s after the window.
  sleep 5
  [[ $name == vellicor ]] && wait_for_rest "$log"
  local t0; t0=$(group_ticks)
  sleep "$seconds"
  local t1; t1=$(group_ticks)
  eval "${name}_aim=$(percent $((t1 - t0)) "$seconds")"
  eval "${name}_rss=$(group_rss_mb)"

  if [[ $name == vellicor ]]; then
    local mark; mark=$(wc -l <"$log")
    xdotool windowfocus --sync "$wid" key space
    t0=$(group_ticks); sleep 5; t1=$(group_ticks)
    eval "${name}_roll=$(percent $((t1 - t0)) 5)"
    local rolled; rolled=$(wc -l <"$log")
    # The CPU time of each frame of those 5 s of rolling alone, sorted.
    sed -n "${mark},${rolled}p" "$log" | awk '/^vellicor-frame/ { if (c != "") printf "%.1f\n", ($3 - c) / 1000; c = $3 }' |
      sort -n >"$work/rolling"
    sed -n "${mark},${rolled}p" "$log" | awk '/^vellicor-frame/ && $5 != "" { if (c != "") printf "%.1f\n", ($5 - c) / 1000; c = $5 }' |
      sort -n >"$work/rolling-own"
    local size; size=$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {sub("x", " ", $2); print $2}')
    xdotool windowsize "$wid" 900 640; sleep 1
    # shellcheck disable=SC2086
    xdotool windowsize "$wid" $size
    # Let the shot end and the next turn (label, stickers, approach) run.
    sleep 20
    xdotool windowfocus --sync "$wid" key F2
    sleep 4
    tail -n +"$((mark + 1))" "$log" | awk '/^vellicor-frame/ {print $2, $3, $4, $5}' >"$work/frames"
    # Intervals between presented frames and the CPU time spent in each (all
    # threads), in ms, each sorted.
    awk 'NR > 1 { printf "%.1f\n", ($1 - last) / 1000 } { last = $1 }' "$work/frames" | sort -n >"$work/intervals"
    awk 'NR > 1 { printf "%.1f\n", ($2 - last) / 1000 } { last = $2 }' "$work/frames" | sort -n >"$work/work"
    awk 'NR > 1 && $3 > 0 { printf "%.1f\n", ($1 - $3) / 1000 }' "$work/frames" | sort -n >"$work/times"
    awk 'NR > 1 && $4 != "" { printf "%.1f\n", ($4 - last) / 1000 } { last = $4 }' "$work/frames" | sort -n >"$work/own"
    vellicor_frames=$(wc -l <"$work/frames")
    local n; n=$(wc -l <"$work/intervals")
    if (( n > 0 )); then
      local at=$(( (99 * n + 99) / 100 ))
      vellicor_max=$(tail -1 "$work/intervals")
      vellicor_p99=$(sed -n "${at}p" "$work/intervals")
      vellicor_workmax=$(tail -1 "$work/work")
      vellicor_workp99=$(sed -n "${at}p" "$work/work")
      vellicor_timemax=$(tail -1 "$work/times")
      vellicor_timep99=$(sed -n "$(( (99 * $(wc -l <"$work/times") + 99) / 100 ))p" "$work/times")
      vellicor_ownmax=$(tail -1 "$work/own")
      vellicor_ownp99=$(sed -n "${at}p" "$work/own")
    fi
    n=$(wc -l <"$work/rolling")
    if (( n > 0 )); then
      vellicor_rollmedian=$(sed -n "$(( (n + 1) / 2 ))p" "$work/rolling")
      vellicor_rollp99=$(sed -n "$(( (99 * n + 99) / 100 ))p" "$work/rolling")
      vellicor_rollmax=$(tail -1 "$work/rolling")
    fi
    n=$(wc -l <"$work/rolling-own")
    if (( n > 0 )); then
      vellicor_rollown="$(sed -n "$(( (n + 1) / 2 ))p" "$work/rolling-own") / $(sed -n "$(( (99 * n + 99) / 100 ))p" "$work/rolling-own") / $(tail -1 "$work/rolling-own")"
    fi
  else
    eval "${name}_roll=n/a"
  fi
  kill -- -"$pgid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}

# launches N: the game started N times on its own, each until its first frame;
# sets vellicor_first (median, fastest-slowest) and vellicor_firstcpu.
launches() {
  local n=$1 i log=$work/launch.log firsts=() cpus=() owns=()
  for ((i = 0; i < n; i++)); do
    local start; start=$(now_ns)
    VELLICOR_FRAME_LOG=1 setsid "$prog" "${args[@]}" 2>"$log" >/dev/null &
    local launched=$!
    sleep 3
    kill -- -"$launched" 2>/dev/null
    wait "$launched" 2>/dev/null
    local first cpu own
    read -r first cpu own < <(awk '/^vellicor-first-frame/ {print $2, $3, $4; exit}' "$log")
    [[ -n ${first:-} ]] || continue
    firsts+=("$(awk -v a="$start" -v b="$first" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')")
    cpus+=("$(awk -v c="$cpu" 'BEGIN { printf "%.3f", c / 1e9 }')")
    [[ -n ${own:-} ]] && owns+=("$(awk -v c="$own" 'BEGIN { printf "%.3f", c / 1e9 }')")
    sleep 0.5
  done
  (( ${#firsts[@]} > 0 )) || return 0
  median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "%.2f", v[int((NR + 1) / 2)] }'; }
  local range; range=$(printf '%s\n' "${firsts[@]}" | sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.2f-%.2f", lo, hi }')
  vellicor_first="$(median "${firsts[@]}") ($range)"
  vellicor_firstcpu=$(median "${cpus[@]}")
  (( ${#owns[@]} > 0 )) && vellicor_firstown=$(median "${owns[@]}")
}

vellicor_roll=n/a vellicor_frames=0 vellicor_max=n/a vellicor_p99=n/a vellicor_workmax=n/a vellicor_workp99=n/a
vellicor_timemax=n/a vellicor_timep99=n/a vellicor_first=n/a vellicor_firstcpu=n/a vellicor_firstown=n/a
vellicor_rollmedian=n/a vellicor_rollp99=n/a vellicor_rollmax=n/a
vellicor_rollown=n/a vellicor_ownmax=n/a vellicor_ownp99=n/a
launches "${BENCH_LAUNCHES:-5}"
measure vellicor Vellicor "$prog" "${args[@]}" || exit 1
compare=
if [[ ${BENCH_COMPARE:-1} != 0 ]] && command -v foobillardplus >/dev/null; then
  if measure foobillard 'Foobillard' foobillardplus; then compare=1; fi
fi

echo "Desktop benchmark on $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), display $DISPLAY," \
  "window ${size:-at its start size}, view ${BENCH_VIEW:-from the settings}"
printf '| %-28s | %-18s |%s\n' "Figure" "Vellicor" "${compare:+ Foobillard++ | ratio |}"
printf '|%s|%s|%s\n' "------------------------------" "--------------------" "${compare:+--------------|-------|}"
row() {
  local label=$1 ours=$2 theirs=${3:-}
  if [[ -n $compare ]]; then
    local ratio; ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2f", a / b; else print "-" }')
    printf '| %-28s | %-18s | %-12s | %-5s |\n' "$label" "$ours" "$theirs" "$ratio"
  else
    printf '| %-28s | %-18s |\n' "$label" "$ours"
  fi
}
row "CPU aiming, no input (%)" "$vellicor_aim" "${foobillard_aim:-}"
row "resident memory (MB)" "$vellicor_rss" "${foobillard_rss:-}"
row "launch to window (s)" "$vellicor_window" "${foobillard_window:-}"
row "launch to first frame (s)" "$vellicor_first" "n/a"
row "CPU to first frame (s)" "$vellicor_firstcpu" "n/a"
row "  game thread alone (s)" "$vellicor_firstown" "n/a"
row "CPU rolling, first 5 s (%)" "$vellicor_roll" "n/a"
row "rolling frame, median (ms)" "$vellicor_rollmedian" "n/a"
row "rolling frame, p99 (ms)" "$vellicor_rollp99" "n/a"
row "rolling frame, max (ms)" "$vellicor_rollmax" "n/a"
row "rolling, game thread med/p99/max" "$vellicor_rollown" "n/a"
row "frames measured" "$vellicor_frames" "n/a"
row "frame interval max (ms)" "$vellicor_max" "n/a"
row "frame interval p99 (ms)" "$vellicor_p99" "n/a"
row "CPU in a frame max (ms)" "$vellicor_workmax" "n/a"
row "CPU in a frame p99 (ms)" "$vellicor_workp99" "n/a"
row "game thread, frame max (ms)" "$vellicor_ownmax" "n/a"
row "game thread, frame p99 (ms)" "$vellicor_ownp99" "n/a"
row "frame time max (ms)" "$vellicor_timemax" "n/a"
row "frame time p99 (ms)" "$vellicor_timep99" "n/a"
