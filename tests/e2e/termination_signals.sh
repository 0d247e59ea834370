#!/usr/bin/env bash
# End-to-end test of how the game ends on a termination signal (a logout,
# systemd or timeout send SIGTERM; a terminal SIGINT or SIGHUP): within a
# second in every state, with no process of its own left behind. The error
# box is the state that waits longest: a copy of the game with its arrow
# picture missing shows it. On a display with the X core fonts the toolkit
# draws the box in a child process of the game, which must end with it (even
# when the game itself is killed outright); on one without them the game
# draws the box in its own window.
#   termination_signals.sh PROGRAM
set -u
prog=$1

source "$(dirname "$0")/xvfb.sh"
if [[ ${VELLICOR_E2E_INNER:-} != 1 ]]; then
  require_tools xvfb-run xdotool xwininfo
  VELLICOR_E2E_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$prog" || exit 1
  VELLICOR_E2E_INNER=1 VELLICOR_E2E_NO_CORE_FONTS=1 \
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset -fp built-ins" "$0" "$prog"
fi
core_fonts=1
[[ ${VELLICOR_E2E_NO_CORE_FONTS:-} == 1 || ! -d /usr/share/fonts/X11/misc ]] && core_fonts=0
if ((core_fonts)); then echo "=== display with core fonts"; else echo "=== display without core fonts"; fi

app=$(mktemp -d)
bin=$(dirname "$prog")
pid= child=
fail() {
  echo "FAIL: $*"
  echo "--- standard error"; cat "$app/stderr"
  [[ -n $pid ]] && kill -KILL "$pid" 2>/dev/null
  [[ -n $child ]] && kill -KILL "$child" 2>/dev/null
  rm -rf "$app"
  exit 1
}
trap 'rm -rf "$app"' EXIT
cp "$prog" "$app/"
cp -r "$bin/Messages" "$bin/Ball Numbers" "$app/"
cp "$bin"/*.bmp "$bin"/*.dds "$bin"/*.wav "$app/"
rm "$app/Arrow.dds"
game=$app/$(basename "$prog")

# Running, not ended: neither gone nor a zombie nor dead (an orphan waits to
# be reaped by whoever adopts it). The state is read once: a process may be
# reaped between two reads.
alive() {
  local state
  state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)
  [[ -n $state && $state != Z && $state != X ]]
}
error_boxes() { xwininfo -root -tree | awk '/^ *0x[0-9a-f]+ " Error"/ { print $1 }'; }
windows_left() { xdotool search --onlyvisible --name '^(Vellicor| Error)$' 2>/dev/null | wc -l; }

# start PROGRAM WAIT_FOR: starts the game with the signals in their default
# state (a script's background job would have SIGINT ignored) and waits for
# its error box (box) or its window (play).
start() {
  env --default-signal=INT,TERM,HUP SDL_AUDIODRIVER=dummy "$1" >/dev/null 2>"$app/stderr" &
  pid=$!
  child=
  local shown=
  for _ in $(seq 100); do
    if [[ $2 == box ]]; then shown=$(error_boxes); else
      shown=$(xdotool search --onlyvisible --name '^Vellicor$' 2>/dev/null); fi
    [[ -n $shown ]] && break
    alive "$pid" || fail "ended before its $2 showed"
    sleep 0.2
  done
  [[ -n $shown ]] || fail "no $2 within 20 s"
  sleep 0.5  # into the box's (or the game's) own loop
  child=$(pgrep -P "$pid" | head -1)
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# ends_promptly SIGNAL WHAT: sends the signal to the game alone. The game
# ends within a second; the test allows three, for a machine busy with other
# builds, and prints the time it took.
ends_promptly() {
  local start waited
  start=$(now_ms)
  kill -"$1" "$pid" || fail "$2: cannot signal the game"
  while (( $(now_ms) - start < 3000 )); do
    alive "$pid" || { [[ -n $child ]] && alive "$child"; } || break
    sleep 0.02
  done
  waited=$(( $(now_ms) - start ))
  if alive "$pid"; then
    fail "$2: the game still runs $waited ms after SIG$1"
  fi
  [[ -n $child ]] && alive "$child" && fail "$2: the box's child process $child still runs $waited ms after SIG$1"
  wait "$pid" 2>/dev/null
  sleep 0.2
  local left
  left=$(windows_left)
  (( left == 0 )) || fail "$2: $left windows left after SIG$1"
  local also=
  [[ -n $child ]] && also=", and the child process $child of the box"
  echo "ok: $2: SIG$1 ended it within $waited ms$also"
  pid= child=
}

for signal in TERM INT HUP KILL; do
  start "$game" box
  if ((core_fonts)); then
    [[ -n $child ]] || fail "the toolkit's box has no child process to check"
  fi
  ends_promptly "$signal" "the error box"
done
cp "$bin/Arrow.dds" "$app/"
for signal in TERM INT HUP; do
  start "$game" play
  ends_promptly "$signal" "play"
done
echo PASS
