#!/usr/bin/env bash
# End-to-end test of the match's record in the window: a shot, R plays it
# again (the top view while it rolls; a key ends it) and the view comes back
# as it was; 游戏 > 保存比赛 writes a record the replay tool plays without a
# difference; 游戏 > 打开比赛 lists it and 继续 resumes it at the same view;
# Esc keeps the match in play as the last match, which --resume plays on;
# --replay watches it (Right plays the shot, Esc leaves for a new game) and a
# bad file gets one line and exit status 2.
#   records.sh PROGRAM [SHOT_FOLDER]
set -u
prog=$1
shots=${2:-$(mktemp -d)}

source "$(dirname "$0")/xvfb.sh"
if [[ ${VELLICOR_E2E_INNER:-} != 1 ]]; then
  require_tools xvfb-run xdotool import convert compare
  run_inside_xvfb "$0" "$prog" "$shots"
fi

log=$shots/records.log
pid=
fail() {
  echo "FAIL: $*"
  echo "--- program output"; cat "$log"
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  exit 1
}
source "$(dirname "$0")/view_checks.sh"
XDG_DATA_HOME=$(mktemp -d)
export XDG_DATA_HOME
matches=$XDG_DATA_HOME/vellicor/matches
view_of() { convert "$1" -crop "766x424+$X+$VY" +repage "$2"; }
view_change() { compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1; }
start_game() {
  "$prog" "$@" >"$log" 2>&1 &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vellicor$' | head -1)
  [[ -n $wid ]] || fail "the window did not appear"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  VY=$((Y + HEIGHT - 530))
  xdotool windowfocus --sync "$wid"
}
quit_game() {
  xdotool key Escape
  for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "Esc did not end the process"
  wait "$pid"
  local status=$?
  pid=
  [[ $status == 0 ]] || fail "exit status $status"
}

start_game
shoot_until first_aiming aiming_view 30 || fail "no aiming view at the start"
# R before the first shot does nothing: the aiming view stays.
xdotool key r
sleep 1
import -window root "$shots/records_r_early.png"
aiming_view "$shots/records_r_early.png" || fail "R before the first shot changed the view"

xdotool key space
shoot_until records_rolling top_view 10 || fail "the shot did not start"
xdotool keydown f
# From here on the balls lie where the shot left them, and one may lie in
# front of the camera over the cloth aiming_view looks at: the guide alone
# tells the aiming view.
shoot_until records_after guide_shows 120 || { xdotool keyup f; fail "no aiming view after the shot"; }
xdotool keyup f
sleep 1
import -window root "$shots/records_after.png"
view_of "$shots/records_after.png" "$shots/records_after_view.png"

# R: the shot again, from the cameras as it rolled (no aiming guide, the
# balls back where they stood before it); a key ends it.
replay_view() {
  view_of "$1" "$shots/records_replay_view.png"
  ! guide_shows "$1" && (( $(view_change "$shots/records_after_view.png" "$shots/records_replay_view.png") > 2000 ))
}
xdotool key r
shoot_until records_replay replay_view 8 || fail "R did not play the shot again"
convert "$shots/records_replay.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$shots/records_replay_window.png"
sleep 0.5
# A loaded machine draws the frames late: the checks below wait for what
# they expect for a while rather than a fixed time.
as_after() {
  view_of "$1" "$2"
  guide_shows "$1" && (( $(view_change "$shots/records_after_view.png" "$2") < 50 ))
}
back_view() { as_after "$1" "$shots/records_back_view.png"; }
xdotool key a
shoot_until records_back back_view 10 || fail "after the replay the view is not as it was"

# 游戏 > 保存比赛 (Alt+G, S): one record, which the replay tool plays again.
xdotool key alt+g
sleep 0.3
xdotool key s
for _ in $(seq 30); do compgen -G "$matches/*.jsonl" >/dev/null && break; sleep 0.2; done
record=$(ls "$matches"/*.jsonl 2>/dev/null | head -1)
[[ -n $record ]] || fail "no record in $matches"
[[ $(basename "$record") =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}\.jsonl$ ]] ||
  fail "record named $(basename "$record")"
import -window root "$shots/records_saved.png"
convert "$shots/records_saved.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$shots/records_saved_window.png"
"$(dirname "$prog")/vellicor-replay" "$record" >"$shots/records_replay.out" 2>&1 ||
  fail "the saved record does not replay: $(cat "$shots/records_replay.out")"

# A new game, then 游戏 > 打开比赛 (Alt+G, A) and 继续 on the newest match.
new_rack() {
  view_of "$1" "$shots/records_new_view.png"
  aiming_view "$1" && (( $(view_change "$shots/records_after_view.png" "$shots/records_new_view.png") > 2000 ))
}
xdotool key F2
shoot_until records_new new_rack 30 || fail "no new game"
# The dialog's list is white where the table's cloth was.
dialog_open() { read -r r g b <<<"$(pixel "$1" 383 250)"; (( r > 235 && g > 235 && b > 235 )); }
xdotool key alt+g
sleep 0.3
xdotool key a
shoot_until records_open dialog_open 10 || fail "游戏 > 打开比赛 showed no dialog"
convert "$shots/records_open.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$shots/records_open_window.png"
# The dialog's buttons sit at its foot, 继续 first.
xdotool mousemove --window "$wid" --sync 148 $((HEIGHT - 530 + 399))
xdotool click 1
resumed_view() { as_after "$1" "$shots/records_resumed_view.png"; }
shoot_until records_resumed resumed_view 30 || fail "the resumed match does not stand where it was saved"
convert "$shots/records_resumed.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$shots/records_resumed_window.png"
quit_game
# Esc with the match in play kept it as the last match; --resume plays on
# from it in the next run.
[[ -f $matches/last-match.jsonl ]] || fail "Esc did not keep the match in play as the last match"
start_game --resume "$matches/last-match.jsonl"
resumed_again() { as_after "$1" "$shots/records_resumed_again_view.png"; }
shoot_until records_resumed_again resumed_again 30 || fail "--resume does not stand where the last match was"
quit_game

# Watching from the command line: the rack from the top camera, Right plays
# the shot, Esc leaves for a new game.
start_game --replay "$record"
shoot_until records_watch top_view 20 || fail "--replay shows no top view"
view_of "$shots/records_watch.png" "$shots/records_watch_start.png"
xdotool key Right
sleep 1
xdotool keydown f
sleep 6
xdotool keyup f
import -window root "$shots/records_watched.png"
view_of "$shots/records_watched.png" "$shots/records_watched_view.png"
convert "$shots/records_watched.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$shots/records_watched_window.png"
(( $(view_change "$shots/records_watch_start.png" "$shots/records_watched_view.png") > 200 )) ||
  fail "Right did not play the first shot"
xdotool key Escape
shoot_until records_left aiming_view 30 || fail "Esc did not leave watching for a new game"
kill -0 "$pid" 2>/dev/null || fail "Esc while watching ended the game"
quit_game

# A bad record: one line, exit status 2, no window.
printf '{"record":"vellicor-match","version":9}\n' >"$shots/records_bad.jsonl"
"$prog" --replay "$shots/records_bad.jsonl" >"$shots/records_bad.out" 2>&1
status=$?
[[ $status == 2 ]] || fail "a bad record: exit status $status"
[[ $(wc -l <"$shots/records_bad.out") == 1 ]] && grep -q "records_bad.jsonl:1: unknown version 9" "$shots/records_bad.out" ||
  fail "a bad record: $(cat "$shots/records_bad.out")"
echo "PASS (screenshots in $shots)"
