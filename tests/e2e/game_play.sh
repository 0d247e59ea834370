#!/usr/bin/env bash
# End-to-end test of the real game as a player sees and hears it: the game
# under a virtual display, driven with xdotool, checked by pixels of
# screenshots, by the mixed sound that SDL's disk audio driver writes, and by
# how the process ends.
#   game_play.sh PROGRAM [SHOT_FOLDER]
set -u
prog=$1
shots=${2:-$(mktemp -d)}

source "$(dirname "$0")/xvfb.sh"
if [[ ${VELLICOR_E2E_INNER:-} != 1 ]]; then
  require_tools xvfb-run xdotool import convert compare
  run_inside_xvfb "$0" "$prog" "$shots"
fi

log=$shots/game_play.log
audio=$shots/game_play_audio.raw
pid=
fail() {
  echo "FAIL: $*"
  echo "--- program output"; cat "$log"
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  exit 1
}
source "$(dirname "$0")/view_checks.sh"
audio_bytes() { stat -c %s "$audio"; }
# Non-zero bytes of the mixed sound after byte FROM.
audible_bytes() { tail -c +$(($1 + 1)) "$audio" | tr -d '\0' | wc -c; }

rm -f "$audio"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio "$prog" >"$log" 2>&1 &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vellicor$' | head -1)
[[ -n $wid ]] || fail "the window did not appear"
eval "$(xdotool getwindowgeometry --shell "$wid")"
VY=$((Y + HEIGHT - 530))  # the view's top: under the menu bar, 424 + panel above the bottom
echo "window $WIDTH x $HEIGHT at $X,$Y, view from y $VY"
[[ $WIDTH == 766 ]] || fail "window width $WIDTH"

# The first turn: Player1 and Breaks during the camera's approach, then the
# aiming view with its guide once the approach (101 frames of 25 ms) is over.
shoot_until game_start start_stickers 8 || fail "no Player1/Breaks stickers during the approach"
shoot_until game_aiming aiming_view 20 || fail "no aiming view with the guide line after the approach"
shot=$shots/game_aiming.png
# The window alone, as the player sees it while aiming (fit for the README).
convert "$shot" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$shots/game_window.png"
start_stickers "$shot" && fail "the start stickers stay after the approach"
# The panel's brushed metal, the indicator's black ground, the labels' dark
# text (the panel starts at the view's bottom, 424 pixels down).
for at in "330 478" "600 508"; do
  read -r r g b <<<"$(pixel "$shot" $at)"
  (( r >= 150 && r <= 230 && b >= r && b - r <= 20 )) || fail "no panel at $at: $r $g $b"
done
read -r r g b <<<"$(pixel "$shot" 20 456)"
(( r < 40 && g < 40 && b < 40 )) || fail "no power indicator: $r $g $b"
dark_pixels() {
  convert "$shot" -crop "$1x$2+$((X + $3))+$((VY + $4))" +repage -separate \
    -evaluate-sequence max -negate -threshold 60% -format '%[fx:round(mean*w*h)]' info:
}
(( $(dark_pixels 80 40 340 455) >= 80 )) || fail "no shoot label in the panel"
(( $(dark_pixels 170 60 550 452) >= 150 )) || fail "no player label in the panel"
sleep 0.3
(( $(audible_bytes 0) == 0 )) || fail "sound before the first shot"

# Space launches: the top camera takes over and the balls move.
xdotool windowfocus --sync "$wid"
before=$(audio_bytes)
xdotool key space
shoot_until game_rolling top_view 5 || fail "Space did not switch to the top camera"
sleep 0.3
import -window root "$shots/game_rolling2.png"
table="640x330+$((X + 60))+$((VY + 45))"
convert "$shots/game_rolling.png" -crop "$table" +repage "$shots/game_table1.png"
convert "$shots/game_rolling2.png" -crop "$table" +repage "$shots/game_table2.png"
moved=$(compare -metric AE -fuzz 10% "$shots/game_table1.png" "$shots/game_table2.png" null: 2>&1)
awk -v m="$moved" 'BEGIN { exit !(m + 0 >= 100) }' || fail "the balls do not move ($moved pixels changed)"
for _ in $(seq 30); do (( $(audible_bytes "$before") > 0 )) && break; sleep 0.1; done
(( $(audible_bytes "$before") > 0 )) || fail "the launch made no sound"

# F2 racks again: the first turn's stickers come back during the approach.
xdotool key F2
shoot_until game_new start_stickers 8 || fail "F2 did not start a new game"
shoot_until game_aiming2 aiming_view 20 || fail "no aiming view in the new game"

# Tab swaps to the top camera and back while aiming.
xdotool key Tab
shoot_until game_tab top_view 5 || fail "Tab did not switch to the top camera"
xdotool key Tab
shoot_until game_tab_back aiming_view 5 || fail "a second Tab did not bring back the aiming view"

# Muted through the menu's access keys, a launch stays silent.
xdotool key alt+s
sleep 0.3
xdotool key v
sleep 0.3
xdotool key m
sleep 0.5
before=$(audio_bytes)
xdotool key space
shoot_until game_muted top_view 5 || fail "the muted launch did not start the shot"
sleep 1.5
(( $(audio_bytes) > before )) || fail "the sound output stopped"
(( $(audible_bytes "$before") == 0 )) || fail "the muted shot was audible"

# Esc ends the process within a second, in the middle of the shot.
xdotool key Escape
for _ in $(seq 10); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Esc did not end the process within a second"
wait "$pid"
status=$?
pid=
[[ $status == 0 ]] || fail "exit status $status"
echo "PASS (screenshots in $shots)"
