#!/usr/bin/env bash
# End-to-end test of the start-up's failure path: a copy of the game with one
# asset file missing shows exactly one error box, writes the same text once to
# standard error, and ends with a failure status once the box is dismissed,
# leaving no window behind. Without any display the game says so and ends.
#   startup_failure.sh PROGRAM [SHOT_FOLDER]
set -u
prog=$1
shots=${2:-$(mktemp -d)}

source "$(dirname "$0")/xvfb.sh"
if [[ ${VELLICOR_E2E_INNER:-} != 1 ]]; then
  require_tools xvfb-run xdotool xwininfo import

  # No display at all: a message instead of an invisible game.
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy timeout 20 "$prog" 2>&1 >/dev/null)
  status=$?
  if [[ $status == 0 || $status == 124 ]] || ! grep -q 'No display' <<<"$err"; then
    echo "FAIL: without a display: status $status, output: $err"
    exit 1
  fi
  run_inside_xvfb "$0" "$prog" "$shots"
fi

app=$(mktemp -d)
trap 'rm -rf "$app"' EXIT
bin=$(dirname "$prog")
pid=
fail() {
  echo "FAIL: $*"
  echo "--- standard error"; cat "$app/stderr"
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  exit 1
}
# Ids of the toolkit's error boxes on the display (titled " Error").
error_boxes() { xwininfo -root -tree | awk '/^ *0x[0-9a-f]+ " Error"/ { print $1 }'; }

# Each case: the asset to remove and the text its error line must hold (the
# file's own path where a loader reports it; the balls and the arrow report
# their object). The first three fail inside the game's trap, after the
# window exists; the indicator's range picture fails while the window loads.
cases=("Messages/Foul.dds|@PATH@: file cannot be opened"
       "Ball Numbers/Ball9.bmp|Unable to create Balls"
       "Arrow.dds|Unable to create a billboard"
       "PowerRange.bmp|@PATH@: file cannot be opened")
for case in "${cases[@]}"; do
  missing=${case%%|*}
  expected=${case#*|}
  expected=${expected//@PATH@/$app/$missing}
  rm -rf "${app:?}"/*
  cp "$prog" "$app/"
  cp -r "$bin/Messages" "$bin/Ball Numbers" "$app/"
  cp "$bin"/*.bmp "$bin"/*.dds "$bin"/*.wav "$app/"
  rm "$app/$missing"
  echo "--- without $missing"

  SDL_AUDIODRIVER=dummy "$app/$(basename "$prog")" >/dev/null 2>"$app/stderr" &
  pid=$!
  box=
  for _ in $(seq 100); do
    box=$(error_boxes)
    [[ -n $box ]] && break
    kill -0 "$pid" 2>/dev/null || fail "ended without showing a box"
    sleep 0.2
  done
  [[ -n $box ]] || fail "no error box within 20 s"
  # A second box would come right after the first: give it time to show.
  sleep 1
  boxes=$(error_boxes | wc -l)
  (( boxes == 1 )) || fail "$boxes error boxes"
  kill -0 "$pid" 2>/dev/null || fail "the process did not wait for the box"
  import -window root "$shots/startup_failure_${missing##*/}.png"

  lines=$(grep -c 'Bailing out\.\.\.$' "$app/stderr")
  (( lines == 1 )) || fail "$lines error lines on standard error"
  grep -F "$expected. Bailing out..." "$app/stderr" | grep -q ' Error: ' ||
    fail "the error line does not read '$expected. Bailing out...'"

  xdotool windowfocus --sync "$box" key Return
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "still running 5 s after the box was dismissed"
  wait "$pid"
  status=$?
  pid=
  (( status != 0 )) || fail "exit status 0 after a failure"
  left=$(xdotool search --onlyvisible --name 'Vellicor| Error' 2>/dev/null | wc -l)
  (( left == 0 )) || fail "$left windows left open"
  echo "one box, one line: $(grep 'Bailing out' "$app/stderr"); status $status"
done
echo "PASS (screenshots in $shots)"
