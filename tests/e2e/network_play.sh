#!/usr/bin/env bash
# End-to-end test of network play: two game windows on one virtual display,
# each with its own settings and data folders. One hosts (游戏 > 网络对战 >
# 建立), the other joins over loopback (加入, 127.0.0.1 and the port, 连接);
# the host breaks, and once the balls are at rest both windows show them in
# the same place (the top view of each, compared in the view's area). Then
# the guest is killed and the host's window says "对手已断开" and stays.
#   network_play.sh PROGRAM [SHOT_FOLDER]
set -u
prog=$1
shots=${2:-$(mktemp -d)}

source "$(dirname "$0")/xvfb.sh"
if [[ ${VELLICOR_E2E_INNER:-} != 1 ]]; then
  require_tools xvfb-run xdotool import convert compare
  VELLICOR_E2E_SCREEN=1600x1024x24 run_inside_xvfb "$0" "$prog" "$shots"
fi

work=$(mktemp -d)
# Every call to the display is bounded: a test must not hang on one.
xdo() { timeout 10 xdotool "$@"; }
host_pid= guest_pid=
fail() {
  echo "FAIL: $*"
  for side in host guest; do echo "--- $side"; cat "$work/$side.log" 2>/dev/null; done
  [[ -n $host_pid ]] && kill "$host_pid" 2>/dev/null
  [[ -n $guest_pid ]] && kill "$guest_pid" 2>/dev/null
  exit 1
}
# The view's part of a screenshot, for the window placed at x 0 or 800.
view_at() { convert "$1" -crop "766x424+$2+$VY" +repage "$3"; }
# Waits up to $2 seconds for the text $3 in the log $1.
wait_log() {
  for _ in $(seq $(($2 * 10))); do grep -q "$3" "$1" && return 0; sleep 0.1; done
  return 1
}

start_side() {
  local side=$1 x=$2
  mkdir -p "$work/$side-config" "$work/$side-data"
  XDG_CONFIG_HOME=$work/$side-config XDG_DATA_HOME=$work/$side-data "$prog" >"$work/$side.log" 2>&1 &
  local pid=$!
  local wid
  wid=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -1)
  [[ -n $wid ]] || fail "the $side's window did not appear"
  xdo windowmove "$wid" "$x" 0; sleep 0.5
  eval "$side"_pid=$pid "$side"_wid=$wid
}

start_side host 0
start_side guest 800
eval "$(xdo getwindowgeometry --shell "$host_wid")"
VY=$((Y + HEIGHT - 530))

# 游戏 > 网络对战 > 建立 in the host's window: it waits on port 47470.
xdo windowfocus --sync "$host_wid"
xdo key alt+g; sleep 0.4; xdo key w; sleep 0.4; xdo key h
wait_log "$work/host.log" 20 "hosting a network match on port 47470" || fail "the host is not waiting"
sleep 1
import -window root "$shots/network_host_waiting.png"

# 加入 in the guest's window: the address and port stand ready; 连接.
xdo windowfocus --sync "$guest_wid"
xdo key alt+g; sleep 0.4; xdo key w; sleep 0.4; xdo key j
sleep 1
import -window root "$shots/network_join.png"
# 连接 is the join dialog's first button, under the two fields.
xdo mousemove --window "$guest_wid" 227 $((HEIGHT - 530 + 116))
sleep 0.3
xdo click 1
wait_log "$work/guest.log" 30 "the network match begins: this side is player 2" || fail "the guest did not join"
wait_log "$work/host.log" 10 "the network match begins: this side is player 1" || fail "the host did not start"

# The host breaks once its camera has come down to the cue ball.
X=0
mkdir -p "$shots"
source "$(dirname "$0")/view_checks.sh"
shoot_until network_host_aiming aiming_view 120 || fail "the host never aimed"
xdo windowfocus --sync "$host_wid"
xdo key space
# A break rolls for half a minute or more at normal speed; each side then
# says that both tables' hashes agree. The camera flies to the next shooter.
wait_log "$work/host.log" 400 "shot 1: both tables agree" || fail "the host's break never came to rest"
wait_log "$work/guest.log" 10 "shot 1: both tables agree" || fail "the guest's table did not agree"
# The top view on both sides: the whole table from above, the same camera.
# Tab works once the camera has come down to the next shooter (the guide
# shows), which takes longer on a loaded machine; before that the view may
# still be the top one the shot rolled under, which the approach leaves.
for side in host guest; do
  wid_var=${side}_wid
  X=$([[ $side == host ]] && echo 0 || echo 800)
  xdo windowfocus --sync "${!wid_var}"
  shoot_until "network_${side}_down" aiming_view 60 || fail "the $side's camera did not come down"
  for _ in $(seq 10); do
    xdo key Tab
    sleep 1
    import -window root "$shots/network_${side}_top.png"
    top_view "$shots/network_${side}_top.png" && break
  done
  top_view "$shots/network_${side}_top.png" || fail "the $side's window does not show the top view"
done
X=0
sleep 2
import -window root "$shots/network_at_rest.png"
view_at "$shots/network_at_rest.png" 0 "$shots/network_host_view.png"
view_at "$shots/network_at_rest.png" 800 "$shots/network_guest_view.png"
# The same frame drawn by the same code: only stray pixels may differ (the
# rasteriser's rounding at a ball's edge), so at most 200 pixels of the
# 324,784 may differ by more than 3 % in any channel. A ball out of place
# by even a pixel changes some hundreds.
differ=$(compare -metric AE -fuzz 3% "$shots/network_host_view.png" "$shots/network_guest_view.png" null: 2>&1)
echo "pixels that differ between the two views: $differ"
(( differ <= 200 )) || fail "the two windows show the balls in other places ($differ pixels differ)"
grep -q "tables differ" "$work/host.log" "$work/guest.log" && fail "the tables' hashes differed"

# The guest goes away without a word: the host's window says so within the
# silence of 10 s and stays up.
kill -9 "$guest_pid"
guest_pid=
wait_log "$work/host.log" 20 "the opponent fell silent for 10 s" || fail "the host did not notice"
sleep 1
import -window root "$shots/network_opponent_left.png"
kill -0 "$host_pid" || fail "the host's game ended"
xdo windowfocus --sync "$host_wid"
xdo key Escape
for _ in $(seq 30); do kill -0 "$host_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$host_pid" 2>/dev/null && fail "Esc did not end the host's game"
host_pid=
echo "PASS (screenshots in $shots)"
