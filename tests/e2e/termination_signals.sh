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

# Alive and not a zombie (an orphan waits to be reaped by whoever adopts it).
alive() { [[ -r /proc/$1/stat ]] && [[ $(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) != Z ]]; }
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

# ends_within_a_second SIGNAL WHAT: sends the signal to the game alone.
ends_within_a_second() {
  kill -"$1" "$pid" || fail "$2: cannot signal the game"
  local waited=0
  while (( waited < 20 )); do
    alive "$pid" || { [[ -n $child ]] && alive "$child"; } || break
    sleep 0.05
    waited=$((waited + 1))
  done
  alive "$pid" && fail "$2: the game still runs 1 s after SIG$1"
  [[ -n $child ]] && alive "$child" && fail "$2: the box's child process $child still runs 1 s after SIG$1"
  wait "$pid" 2>/dev/null
  sleep 0.2
  local left
  left=$(windows_left)
  (( left == 0 )) || fail "$2: $left windows left after SIG$1"
  local also=
  [[ -n $child ]] && also=", and the child process $child of the box"
  echo "ok: $2: SIG$1 ended it within $((waited * 50)) ms$also"
  pid= child=
}

for signal in TERM INT HUP KILL; do
  start "$game" box
  if ((core_fonts)); then
    [[ -n $child ]] || fail "the toolkit's box has no child process to check"
  fi
  ends_within_a_second "$signal" "the error box"
done
cp "$bin/Arrow.dds" "$app/"
for signal in TERM INT HUP; do
  start "$game" play
  ends_within_a_second "$signal" "play"
done
echo PASS
