#!/usr/bin/env bash
# End-to-end test of the main window: the window demo (stand-in game and
# view) under a virtual display, driven with xdotool, checked by the calls the
# stand-in game prints and by pixels of a screenshot.
#   window_demo.sh PROGRAM [SHOT_FOLDER]
set -u
prog=$1
shots=${2:-$(mktemp -d)}

source "$(dirname "$0")/xvfb.sh"
if [[ ${VELLICOR_E2E_INNER:-} != 1 ]]; then
  require_tools xvfb-run xdotool import convert
  run_inside_xvfb "$0" "$prog" "$shots"
fi

log=$shots/window_demo.log
fail() { echo "FAIL: $*"; echo "--- program output"; cat "$log"; kill "$pid" 2>/dev/null; exit 1; }
# Waits up to 3 s for a line of the program's output.
expect_line() {
  for _ in $(seq 30); do grep -qx -- "$1" "$log" && return 0; sleep 0.1; done
  fail "no line '$1'"
}
count() { grep -cx -- "$1" "$log"; }
# Prints "r g b" of the screenshot's pixel at x y.
pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -1 |
    sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/'
}
near() {  # near "r g b" r g b: every channel within 12 (screen blending/rounding)
  read -r a b c <<<"$1"
  (( ${a%.*} >= $2 - 12 && ${a%.*} <= $2 + 12 && ${b%.*} >= $3 - 12 && ${b%.*} <= $3 + 12 &&
     ${c%.*} >= $4 - 12 && ${c%.*} <= $4 + 12 ))
}

"$prog" --stand-ins >"$log" 2>&1 &
pid=$!
wid=$(timeout 15 xdotool search --sync --onlyvisible --name '^Vellicor$' | head -1)
[[ -n $wid ]] || fail "the window did not appear"
expect_line "SetVolume -2000"
expect_line "SetToggleCameraAfterLaunch 1"
expect_line "ViewSize 766 424"
eval "$(xdotool getwindowgeometry --shell "$wid")"
menubar=$((HEIGHT - 530))
echo "window $WIDTH x $HEIGHT at $X,$Y, menu bar $menubar"
[[ $WIDTH == 766 ]] || fail "window width $WIDTH"
xdotool windowfocus --sync "$wid"

# Keys.
xdotool key space
expect_line "LaunchCueBall 3.83333"
xdotool key Tab
expect_line "ToggleCamera"
xdotool key F2
for _ in $(seq 30); do [[ $(count NewGame) -ge 2 ]] && break; sleep 0.1; done
[[ $(count NewGame) -ge 2 ]] || fail "F2 did not start a new game"

# Drag the diamond to the right stop: power 22/3.
power_x=$((15 + 140))
power_y=$((menubar + 450 + 40))
xdotool mousemove --window "$wid" --sync $power_x $power_y
xdotool mousedown 1
xdotool mousemove_relative --sync 300 0
sleep 0.2
xdotool mouseup 1
xdotool key space
expect_line "LaunchCueBall 7.33333"

# A view drag reaches the game with the left button.
xdotool mousemove --window "$wid" --sync 300 200
xdotool mousedown 1
xdotool mousemove_relative --sync 20 0
xdotool mouseup 1
for _ in $(seq 30); do grep -q '^HandleViewMouse 1 ' "$log" && break; sleep 0.1; done
grep -q '^HandleViewMouse 1 ' "$log" || fail "no left drag over the view"

# Menus through their access keys: Settings, Volume, Mute.
xdotool key alt+s
sleep 0.3
xdotool key v
sleep 0.3
import -window root "$shots/window_menu.png"
xdotool key m
expect_line "SetVolume -4000"

# Let the stand-in shot end, start again (aiming guide back), then look.
xdotool key F2
sleep 1.5
xdotool mousemove --window "$wid" --sync 600 100
sleep 1
import -window root "$shots/window.png"
cloth=$(pixel "$shots/window.png" $((X + 100)) $((Y + menubar + 100)))
near "$cloth" 30 110 50 || fail "view is not showing the frame: $cloth"
# One dash-dot period of the guide's column (view width 766: column 383).
guide=$(convert "$shots/window.png" -crop "1x24+$((X + 383))+$((Y + menubar + 40))" -depth 8 txt:- |
  grep -cE '\((1[2-3][0-9]),(2[4-5][0-9]),(1[2-3][0-9])\)')
(( guide >= 10 )) || fail "no aiming guide down the middle of the view ($guide pixels)"
# The diamond sits at the right stop: the slot's right end shows its blue.
diamond=$(pixel "$shots/window.png" $((X + 15 + 239 * 253 / 250 - 10)) $((Y + menubar + 450 + 40)))
near "$diamond" 40 120 230 || fail "diamond not at the right stop: $diamond"
menubg=$(pixel "$shots/window.png" $((X + WIDTH - 5)) $((Y + 5)))
near "$menubg" 240 240 240 || fail "no menu bar: $menubg"

# Esc ends the process within a second.
xdotool key Escape
for _ in $(seq 10); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Esc did not end the process within a second"
wait "$pid"
status=$?
expect_line "RequestExit"
[[ $status == 0 ]] || fail "exit status $status"
echo "PASS (screenshots in $shots)"
