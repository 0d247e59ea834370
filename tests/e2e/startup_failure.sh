#!/usr/bin/env bash
# End-to-end test of the start-up's failure path: a copy of the game with one
# asset file missing shows exactly one error box, writes the same text once to
# standard error, and ends with a failure status once the box is dismissed,
# leaving no window behind. Without any display the game says so and ends.
# The cases run twice: on a display with the X core fonts, where the
# toolkit's box shows, and on one without them, where the toolkit cannot
# draw its box and the game draws it in its own window (or, before the
# window exists, leaves the error on standard error alone).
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
  VELLICOR_E2E_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$prog" "$shots" ||
    exit 1
  VELLICOR_E2E_INNER=1 VELLICOR_E2E_NO_CORE_FONTS=1 \
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset -fp built-ins" "$0" "$prog" "$shots"
fi
if [[ ${VELLICOR_E2E_NO_CORE_FONTS:-} == 1 ]]; then
  variant="no core fonts"
else
  variant="core fonts"
  # The run-time packages bring the fonts the toolkit's box needs; without
  # them this pass sees what the second one sees.
  if [[ ! -d /usr/share/fonts/X11/misc ]]; then
    echo "NOTE: no X core fonts installed (xfonts-base): the toolkit's box cannot show"
    variant="no core fonts installed"
  fi
fi
echo "=== display with $variant"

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

# The OK button of the box the game draws itself: the rows of the window's
# middle column in the button's colour; prints "X Y" of their middle (screen).
ok_button() {
  local id=$1 x y w h
  eval "$(xdotool getwindowgeometry --shell "$id" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/\1=/p')"
  import -window root "$app/box.png"
  rows=$(convert "$app/box.png" -crop "1x${HEIGHT}+$((X + WIDTH / 2))+$Y" +repage txt:- |
         awk -F'[ ,:()]+' 'NR > 1 && $3 < $5 - 40 && $4 < $5 - 15 && $5 > 200 { print $2 }')
  [[ -n $rows ]] || return 1
  local first last
  first=$(head -1 <<<"$rows"); last=$(tail -1 <<<"$rows")
  echo "$((X + WIDTH / 2)) $((Y + (first + last) / 2))"
}

# Each case: the asset to remove, the text its error line must hold (the
# file's own path where a loader reports it; the balls and the arrow report
# their object) and whether the window exists by then. The first three fail
# inside the game's trap, after the window exists; the indicator's range
# picture fails while the window loads.
cases=("Messages/Foul.dds|@PATH@: file cannot be opened|window"
       "Ball Numbers/Ball9.bmp|Unable to create Balls|window"
       "Arrow.dds|Unable to create a billboard|window"
       "PowerRange.bmp|@PATH@: file cannot be opened|none")
for case in "${cases[@]}"; do
  missing=${case%%|*}
  rest=${case#*|}
  expected=${rest%%|*}
  window=${rest#*|}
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
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  lines=$(grep -c 'Bailing out\.\.\.$' "$app/stderr")
  (( lines == 1 )) || fail "$lines error lines on standard error"
  grep -F "$expected. Bailing out..." "$app/stderr" | grep -q ' Error: ' ||
    fail "the error line does not read '$expected. Bailing out...'"
  toolkit_failed=0
  grep -q "message box cannot be shown" "$app/stderr" && toolkit_failed=1
  if [[ $variant == "core fonts" ]] && (( toolkit_failed )); then
    fail "the toolkit's box failed on a display with core fonts"
  fi
  if [[ -z $box ]]; then
    kill -0 "$pid" 2>/dev/null && fail "no error box within 20 s"
    # Only before the window exists may the error stay on standard error.
    [[ $window == none ]] && (( toolkit_failed )) || fail "ended without showing a box"
    wait "$pid"
    status=$?
    pid=
    (( status != 0 )) || fail "exit status 0 after a failure"
    echo "no window yet, no toolkit box: the line alone: $(grep 'Bailing out' "$app/stderr"); status $status"
    continue
  fi
  # A second box would come right after the first: give it time to show.
  sleep 1
  boxes=$(error_boxes | wc -l)
  (( boxes == 1 )) || fail "$boxes error boxes"
  kill -0 "$pid" 2>/dev/null || fail "the process did not wait for the box"
  suffix=
  (( toolkit_failed )) && suffix=_in_window
  import -window root "$shots/startup_failure_${missing##*/}$suffix.png"

  if (( toolkit_failed )); then
    # The game's own window, showing the box: OK is clicked with the mouse.
    [[ $(xdotool getwindowpid "$box" 2>/dev/null) == "$pid" ]] ||
      fail "the box is not drawn in the game's window"
    button=$(ok_button "$box") || fail "no OK button in the middle of the window"
    xdotool mousemove ${button% *} ${button#* } click 1
    how="drawn in the game's window, OK clicked at $button"
  else
    xdotool windowfocus --sync "$box" key Return
    how="the toolkit's box, dismissed with Return"
  fi
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "still running 5 s after the box was dismissed"
  wait "$pid"
  status=$?
  pid=
  (( status != 0 )) || fail "exit status 0 after a failure"
  left=$(xdotool search --onlyvisible --name 'Vellicor| Error' 2>/dev/null | wc -l)
  (( left == 0 )) || fail "$left windows left open"
  echo "one box ($how), one line: $(grep 'Bailing out' "$app/stderr"); status $status"
done
echo "PASS (screenshots in $shots)"
