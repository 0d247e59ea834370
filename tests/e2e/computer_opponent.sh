#!/usr/bin/env bash
# End-to-end test of the computer opponent: chosen in the menu, it takes player
# 2 from the next new game; after the person's missed shot it plays its own
# turn with no input (the camera turns onto its line, the shot goes off and
# the balls roll) until the turn comes back to the person.
#   computer_opponent.sh PROGRAM [SHOT_FOLDER]
set -u
prog=$1
shots=${2:-$(mktemp -d)}

source "$(dirname "$0")/xvfb.sh"
if [[ ${VELLICOR_E2E_INNER:-} != 1 ]]; then
  require_tools xvfb-run xdotool import convert compare
  run_inside_xvfb "$0" "$prog" "$shots"
fi

log=$shots/computer_opponent.log
pid=
fail() {
  echo "FAIL: $*"
  echo "--- program output"; cat "$log"
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  exit 1
}
source "$(dirname "$0")/view_checks.sh"
# Pixels that differ between two screenshots' views.
view_change() {
  local view="766x424+$X+$VY"
  convert "$1" -crop "$view" +repage "$shots/a.png"
  convert "$2" -crop "$view" +repage "$shots/b.png"
  compare -metric AE -fuzz 5% "$shots/a.png" "$shots/b.png" null: 2>&1
}

"$prog" >"$log" 2>&1 &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vellicor$' | head -1)
[[ -n $wid ]] || fail "the window did not appear"
eval "$(xdotool getwindowgeometry --shell "$wid")"
VY=$((Y + HEIGHT - 530))
menubar=$((HEIGHT - 530))
[[ $WIDTH == 766 ]] || fail "window width $WIDTH"
shoot_until person_aiming aiming_view 30 || fail "no aiming view at the start"
xdotool windowfocus --sync "$wid"

# 游戏 > 对手 > 电脑 (初级) through the access keys, then a new game.
xdotool key alt+g
sleep 0.3
xdotool key o
sleep 0.3
xdotool key l
sleep 0.3
xdotool key F2
shoot_until new_game start_stickers 8 || fail "F2 did not start a new game"
shoot_until first_aim aiming_view 20 || fail "no aiming view for player 1"

# The person misses: the weakest shot, which stops short of every ball
# (it still rolls for some 16 s, 645 frames, before it rests; every shot
# rolls that long or longer, so the waits below are generous).
xdotool mousemove --window "$wid" --sync $((15 + 140)) $((menubar + 450 + 40))
xdotool mousedown 1
xdotool mousemove_relative --sync -- -300 0
sleep 0.2
xdotool mouseup 1
sleep 0.5
xdotool key space
if ! shoot_until person_rolling top_view 5; then
  # On a loaded machine the key has been seen to go missing after the drag
  # (the view still aiming, the diamond at its new place): once more. A
  # second Space while the balls roll does nothing.
  xdotool windowfocus --sync "$wid"
  xdotool key space
  shoot_until person_rolling top_view 10 || fail "the person's shot did not start"
fi

# The computer's turn: after the approach it aims by itself (no input from
# here on) and its shot switches to the top camera again. From here on a
# ball may lie in front of the camera over the cloth aiming_view looks at:
# the guide alone tells the aiming view.
shoot_until computer_aiming guide_shows 120 || fail "no aiming view in the computer's turn"
shoot_until computer_rolling top_view 30 || fail "the computer did not shoot"

# The turn comes back to the person: an aiming view that stays still, which
# the computer's never does for long (it turns, pauses and shoots).
back=0
end=$((SECONDS + 420))
while (( SECONDS < end )); do
  shoot_until waiting guide_shows $((end - SECONDS)) || break
  sleep 4
  import -window root "$shots/waiting_later.png"
  if guide_shows "$shots/waiting_later.png" &&
     awk -v m="$(view_change "$shots/waiting.png" "$shots/waiting_later.png")" 'BEGIN { exit !(m + 0 < 50) }'; then
    back=1
    break
  fi
done
(( back == 1 )) || fail "the turn did not come back to the person"
convert "$shots/waiting_later.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$shots/computer_opponent_window.png"

xdotool key Escape
for _ in $(seq 10); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Esc did not end the process within a second"
wait "$pid"
status=$?
pid=
[[ $status == 0 ]] || fail "exit status $status"
echo "PASS (screenshots in $shots)"
