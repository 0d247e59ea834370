#!/usr/bin/env bash
# End-to-end test of nine-ball: chosen in the menu (游戏 > 比赛 > 九球), it
# racks nine balls at the next new game; the label names the ball to strike
# ("玩家 1 · 1号球") and changes its form from eight-ball's; the break goes
# off and the next turn's label still names a ball; the choice is kept in the
# settings file. In a second rack both players foul twice in a row, and the
# first one's next turn shows the three-foul warning.
#   nine_ball.sh PROGRAM [SHOT_FOLDER]
set -u
prog=$1
shots=${2:-$(mktemp -d)}

source "$(dirname "$0")/xvfb.sh"
if [[ ${VELLICOR_E2E_INNER:-} != 1 ]]; then
  require_tools xvfb-run xdotool import convert compare
  run_inside_xvfb "$0" "$prog" "$shots"
fi

log=$shots/nine_ball.log
pid=
fail() {
  echo "FAIL: $*"
  echo "--- program output"; cat "$log"
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  exit 1
}
source "$(dirname "$0")/view_checks.sh"
# The player label's corner of the panel, cut out of a screenshot.
label_of() { convert "$1" -crop "216x70+$((X + 550))+$((VY + 448))" +repage "$2"; }
# Pixels that differ between two cut-out labels.
label_change() { compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1; }
dark_in() {
  convert "$1" -separate -evaluate-sequence max -negate -threshold 60% -format '%[fx:round(mean*w*h)]' info:
}
rm -f "$XDG_CONFIG_HOME/vellicor/settings.json"

"$prog" >"$log" 2>&1 &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vellicor$' | head -1)
[[ -n $wid ]] || fail "the window did not appear"
eval "$(xdotool getwindowgeometry --shell "$wid")"
VY=$((Y + HEIGHT - 530))
[[ $WIDTH == 766 ]] || fail "window width $WIDTH"
shoot_until eight_aiming aiming_view 30 || fail "no aiming view at the start"
label_of "$shots/eight_aiming.png" "$shots/eight_label.png"
xdotool windowfocus --sync "$wid"

# 游戏 > 比赛 > 九球 through the access keys, then a new game.
xdotool key alt+g
sleep 0.3
xdotool key t
sleep 0.3
xdotool key i
sleep 0.3
for _ in $(seq 20); do
  grep -q '"game": *"nine"' "$XDG_CONFIG_HOME/vellicor/settings.json" 2>/dev/null && break
  sleep 0.2
done
grep -q '"game": *"nine"' "$XDG_CONFIG_HOME/vellicor/settings.json" ||
  fail "the choice of nine-ball is not in the settings file"
xdotool key F2
shoot_until nine_start start_stickers 8 || fail "F2 did not start a new game"
shoot_until nine_aiming aiming_view 20 || fail "no aiming view for the break"
label_of "$shots/nine_aiming.png" "$shots/nine_label.png"
(( $(dark_in "$shots/nine_label.png") >= 150 )) || fail "no player label at the break"
(( $(label_change "$shots/eight_label.png" "$shots/nine_label.png") >= 100 )) ||
  fail "the label reads as in eight-ball"
convert "$shots/nine_aiming.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$shots/nine_ball_window.png"

# The break at full strength: the diamond dragged to the right end.
xdotool mousemove --window "$wid" --sync $((15 + 140)) $((HEIGHT - 530 + 450 + 40))
xdotool mousedown 1
xdotool mousemove_relative --sync -- 300 0
sleep 0.2
xdotool mouseup 1
sleep 0.5
xdotool key space
if ! shoot_until nine_rolling top_view 5; then
  xdotool windowfocus --sync "$wid"
  xdotool key space
  shoot_until nine_rolling top_view 10 || fail "the break did not start"
fi
convert "$shots/nine_rolling.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$shots/nine_ball_break.png"
# The next turn (fast-forward held to shorten the wait): an aiming view with
# a label naming a ball again.
xdotool keydown f
# A break that drives no four balls to a cushion, or drops the cue ball, is
# a foul, and the next turn begins with the cue ball in hand, in the top
# view. Either next turn shows the label.
# After the break a ball may lie in front of the camera, over the spot left
# of the guide line that aiming_view looks at; cloth right of it does too.
# With the cue ball by a rail both spots may be wood: the guide line, which
# only aiming shows, in a picture that has come to rest does then.
aiming_either_side() {
  aiming_view "$1" && return 0
  guide_shows "$1" || return 1
  is_cloth "$(pixel "$1" 483 400)" || view_still "$1"
}
next_turn() { aiming_either_side "$1" || { top_view "$1" && view_still "$1"; }; }
shoot_until nine_next next_turn 240 || { xdotool keyup f; fail "no next turn after the break"; }
xdotool keyup f
label_of "$shots/nine_next.png" "$shots/nine_next_label.png"
(( $(dark_in "$shots/nine_next_label.png") >= 150 )) || fail "no player label after the break"
convert "$shots/nine_next.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$shots/nine_ball_next.png"

# The three-foul warning: in a new rack every shot at the least strength
# stops short of any ball, a foul. Player 1 breaks so; player 2 does the
# same from the cue ball in hand put down off the table's middle (the aim
# points across the table, away from the rack); then player 1 again and
# player 2 again. Player 1 comes back with two fouls in a row, and his label
# warns before his shot ("两次犯规!" under "玩家 1 · 1号球").
ball_in_hand() { top_view "$1" && view_still "$1"; }
xdotool key F2
shoot_until warn_start start_stickers 8 || fail "F2 did not start a second rack"
shoot_until warn_aim_0 aiming_view 20 || fail "no aiming view for the second break"
# The diamond stands at the right end since the break: dragged to the left end.
xdotool mousemove --window "$wid" --sync 248 $((HEIGHT - 530 + 450 + 40))
xdotool mousedown 1
xdotool mousemove_relative --sync -- -300 0
sleep 0.2
xdotool mouseup 1
sleep 0.3
for foul in 1 2 3 4; do
  xdotool key space
  xdotool keydown f
  shoot_until "warn_hand_$foul" ball_in_hand 60 || { xdotool keyup f; fail "no ball in hand after foul $foul"; }
  xdotool keyup f
  xdotool mousemove --window "$wid" --sync 383 $((HEIGHT - 530 + 150))
  sleep 0.3
  xdotool click 1
  shoot_until "warn_aim_$foul" aiming_view 20 || fail "no aiming view after placing the cue ball ($foul)"
done
# Both labels are player 1's on the 1, after one foul and after two: only
# the warning's line tells them apart.
label_of "$shots/warn_aim_2.png" "$shots/warn_label_one_foul.png"
label_of "$shots/warn_aim_4.png" "$shots/warn_label_two_fouls.png"
(( $(label_change "$shots/warn_label_one_foul.png" "$shots/warn_label_two_fouls.png") >= 100 )) ||
  fail "the label does not warn after two fouls in a row"
convert "$shots/warn_aim_4.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$shots/nine_ball_warning.png"

xdotool key Escape
for _ in $(seq 10); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Esc did not end the process within a second"
wait "$pid"
status=$?
pid=
[[ $status == 0 ]] || fail "exit status $status"
echo "PASS (screenshots in $shots)"
