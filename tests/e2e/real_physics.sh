#!/usr/bin/env bash
# End-to-end test of the Real physics as a player meets it: 设置 > 物理 >
# 真实 by the access keys is kept in the settings file and, after F2, shows
# the cue ball with its hit point in the panel (the classic game shows
# none); Ctrl+Down moves the hit point; the shot goes off with it, the
# hit point is the centre again and the game plays the shot out.
#   real_physics.sh PROGRAM [SHOT_FOLDER]
set -u
prog=$1
shots=${2:-$(mktemp -d)}

source "$(dirname "$0")/xvfb.sh"
if [[ ${VELLICOR_E2E_INNER:-} != 1 ]]; then
  require_tools xvfb-run xdotool xwininfo import convert compare
  run_inside_xvfb "$0" "$prog" "$shots"
fi

log=$shots/real_physics.log
settings=$XDG_CONFIG_HOME/vellicor/settings.json
rm -rf "$XDG_CONFIG_HOME/vellicor"
pid=
fail() {
  echo "FAIL: $*"
  echo "--- program output"; cat "$log"
  [[ -f $settings ]] && { echo "--- settings"; cat "$settings"; }
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  exit 1
}

SDL_AUDIODRIVER=dummy "$prog" >"$log" 2>&1 &
pid=$!
wid=
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --name '^Vellicor$' 2>/dev/null | head -1)
  [[ -n $wid ]] && break
  sleep 0.2
done
[[ -n $wid ]] || fail "the window did not appear"
sleep 4
xdotool windowfocus --sync "$wid"
ax=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ { print $4 }')
ay=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ { print $4 }')
# The panel between the power indicator and 发杆, where the cue ball shows.
ball() {
  import -window root "$shots/real_$1_window.png"
  convert "$shots/real_$1_window.png" -crop "70x70+$((ax + 269))+$((ay + 478))" +repage "$shots/real_$1.png"
}
differ() {
  compare -metric AE -fuzz 10% "$shots/real_$1.png" "$shots/real_$2.png" null: 2>&1
}

ball classic
# 设置 > 物理 > 真实, then a new game.
xdotool key alt+s; sleep 0.5; xdotool key p; sleep 0.5; xdotool key r; sleep 0.8
grep -q '"physics": "real"' "$settings" || fail "the physics was not kept"
xdotool key F2
sleep 6
ball centre
n=$(differ classic centre)
awk -v m="$n" 'BEGIN { exit !(m + 0 >= 400) }' || fail "no cue ball in the panel with Real ($n pixels changed)"

for _ in $(seq 8); do xdotool key ctrl+Down; sleep 0.1; done
sleep 0.5
ball draw
n=$(differ centre draw)
awk -v m="$n" 'BEGIN { exit !(m + 0 >= 20) }' || fail "Ctrl+Down did not move the hit point ($n pixels changed)"

xdotool key space
sleep 1.5
ball after
n=$(differ centre after)
awk -v m="$n" 'BEGIN { exit !(m + 0 < 20) }' || fail "the hit point is not the centre after the shot ($n pixels differ)"
sleep 8
kill -0 "$pid" 2>/dev/null || fail "the game ended during the shot"
import -window root "$shots/real_shot_played.png"
xdotool key Escape
for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Esc did not end the game"
echo "PASS (screenshots in $shots)"
