#!/usr/bin/env bash
# End-to-end test of network play: two game windows on one virtual display,
# each with its own settings and data folders. One hosts (游戏 > 网络对战 >
# 建立), the other joins over loopback (加入, 127.0.0.1 and the port, 连接);
# the host breaks, and whoever the game names next plays on, each in his own
# window, until the guest has struck a shot and both sides say its tables
# agree. Then both windows show the balls in the same place (the top view of
# each, compared in the view's area); the guest is killed and the host's
# window says "对手已断开" and stays.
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

mkdir -p "$shots"
source "$(dirname "$0")/view_checks.sh"
# The click on 连接 left the pointer over the guest's view; the cue ball in
# hand follows the pointer's moves over a view, so it waits off both windows
# whenever the test is not placing a ball.
pointer_away() { xdo mousemove 1590 1015; }
pointer_away

# The cue ball in hand: the top view, still once the foul's stickers are gone.
in_hand() { top_view "$1" && view_still "$1"; }
# Player 1 or 2 as the side whose window plays him: sets side, wid and X.
seat() {
  if [[ $1 == 1 ]]; then side=host wid=$host_wid X=0; else side=guest wid=$guest_wid X=800; fi
}

# The strike of the player whose turn it is, by Space in his window once his
# camera has come down to the cue ball. The aiming guide tells a turn
# waiting for its strike, in the shooter's window and in the watcher's as it
# follows his camera; unlike aiming_view it asks nothing of the cloth, which
# a ball in front of the camera or the rail behind a cue ball by the cushion
# may hide. After the break each window's
# strength is lowered once, by 15 steps of the down key to about 1.7 of the
# indicator's 7.3: a softer shot comes to rest sooner.
lowered_host=0 lowered_guest=0
strike() {
  local name=$1 lowered
  xdo windowfocus --sync "$wid"
  shoot_until "$name" guide_shows 120 || fail "the $side's camera did not come down to the cue ball"
  lowered=lowered_$side
  if [[ $name != network_host_aiming && ${!lowered} == 0 ]]; then
    for _ in $(seq 15); do xdo key Down; done
    eval "$lowered=1"
  fi
  # A key that came while the turn was still starting is dropped: Space
  # again until the guide goes (the shot rolls under the top camera).
  for _ in 1 2 3; do
    xdo key space
    for _ in $(seq 10); do
      sleep 0.5
      import -window root "$shots/${name}_struck.png"
      guide_shows "$shots/${name}_struck.png" || return 0
    done
  done
  fail "Space did not launch the $side's shot"
}
# Clicks at each spot X Y of the view in turn until the turn's aiming view
# comes: a click that came before the game asked (the foul's sticker still
# showing) is dropped, and one more in the aiming view changes nothing.
click_until_aiming() {
  local name=$1 spot
  shift
  for _ in 1 2 3 4; do
    for spot in "$@"; do
      xdo mousemove --window "$wid" ${spot% *} $((HEIGHT - 530 + ${spot#* }))
      sleep 0.3
    done
    xdo click 1
    sleep 0.3
    pointer_away
    shoot_until "$name" guide_shows 20 && return 0
  done
  fail "the $side's clicks for $name did not bring the aiming view"
}
# The cue ball in hand, put down in the top view. It goes where the pointer
# last moved and no ball was in the way: three spots far apart, then the
# click places it at whichever was free last.
place() {
  xdo windowfocus --sync "$wid"
  shoot_until "$1" in_hand 60 || fail "the $side's window does not show the cue ball in hand"
  click_until_aiming "$1_placed" "383 150" "200 212" "560 300"
}
# The colour chosen by a click on the red sticker under "choose a colour".
choose() {
  xdo windowfocus --sync "$wid"
  sleep 1
  import -window root "$shots/$1.png"
  click_until_aiming "$1_chosen" "283 322"
}

# Waits until both sides say shot $1's tables agree and who decides next;
# sets player (1 or 2, 0 once the match is over) and decision. Both must
# name the same player and decision, each from its own game.
next=
after_shot() {
  local shot=$1 seconds=$2 h g
  wait_log "$work/host.log" "$seconds" "vellicor: shot $shot: both tables agree" ||
    fail "shot $shot never came to rest at the host"
  wait_log "$work/guest.log" 10 "vellicor: shot $shot: both tables agree" || fail "the guest's table of shot $shot did not agree"
  for log in host guest; do
    wait_log "$work/$log.log" 10 "vellicor: shot $shot: \(next\|the match is over\)" ||
      fail "the $log did not say who plays after shot $shot"
  done
  h=$(grep -m1 "vellicor: shot $shot: \(next\|the match is over\)" "$work/host.log" | sed 's/(\(this\|the other\) side) //')
  g=$(grep -m1 "vellicor: shot $shot: \(next\|the match is over\)" "$work/guest.log" | sed 's/(\(this\|the other\) side) //')
  [[ $h == "$g" ]] || fail "the two sides name another next turn after shot $shot: '$h' and '$g'"
  next=${h#*: shot $shot: }
  echo "after shot $shot: $next"
  if [[ $next =~ ^next,\ player\ ([12])\ (.*)$ ]]; then
    player=${BASH_REMATCH[1]} decision=${BASH_REMATCH[2]}
  else
    player=0 decision=$next
  fi
}
# The decision before a strike, made in the decider's window: the cue ball
# in hand or the colour (pockets are not named in this match).
decide() {
  case $decision in
    strikes) ;;
    "places the cue ball") place "network_shot$1_${side}_in_hand" ;;
    "chooses a colour") choose "network_shot$1_${side}_colour" ;;
    *) fail "after shot $1 nothing this test knows comes next: $next" ;;
  esac
}

# Each window's title names the player who sits at it.
for side in host guest; do
  wid_var=${side}_wid
  want="Vellicor · 你 · 玩家 $([[ $side == host ]] && echo 1 || echo 2)"
  for _ in $(seq 20); do
    [[ $(xdo getwindowname "${!wid_var}") == "$want" ]] && break
    sleep 0.2
  done
  title=$(xdo getwindowname "${!wid_var}")
  [[ $title == "$want" ]] || fail "the $side's window is titled '$title', not '$want'"
done

# While the host aims the break, the guest's window says so where its shoot
# button stands (the host's shows the button), and a Space pressed there
# gets a note on the view instead of vanishing.
xdo windowfocus --sync "$host_wid"
seat 1
shoot_until network_host_before_break guide_shows 120 || fail "the host's camera did not come down to the cue ball"
sleep 0.5
import -window root "$shots/network_turn_line.png"
convert "$shots/network_turn_line.png" -crop "180x60+290+$((VY + 430))" +repage "$shots/network_host_shoot.png"
convert "$shots/network_turn_line.png" -crop "180x60+1090+$((VY + 430))" +repage "$shots/network_guest_shoot.png"
differ=$(compare -metric AE -fuzz 10% "$shots/network_host_shoot.png" "$shots/network_guest_shoot.png" null: 2>&1)
(( differ >= 300 )) || fail "the guest's panel does not say the opponent is aiming ($differ pixels differ from the host's)"
convert "$shots/network_turn_line.png" -crop "300x40+800+$((VY + 384))" +repage "$shots/network_note_before.png"
xdo windowfocus --sync "$guest_wid"
xdo key space
sleep 0.5
import -window root "$shots/network_out_of_turn.png"
convert "$shots/network_out_of_turn.png" -crop "300x40+800+$((VY + 384))" +repage "$shots/network_note_after.png"
differ=$(compare -metric AE -fuzz 10% "$shots/network_note_before.png" "$shots/network_note_after.png" null: 2>&1)
(( differ >= 300 )) || fail "a Space on the opponent's turn showed no note ($differ pixels changed)"

# The host breaks once its camera has come down to the cue ball. A break
# rolls for half a minute or more at normal speed; each side then says that
# both tables' hashes agree and who plays next. Whoever it is plays on
# (a pot keeps the host at the table, a foul gives the other the cue ball in
# hand) until the guest has struck a shot and both tables agree after it:
# his strike travelled to the host and was played there alike.
seat 1
strike network_host_aiming
after_shot 1 400
shot=1 guest_struck=0
while (( ! guest_struck )); do
  (( player != 0 )) || fail "the match ended before the guest struck: $next"
  (( shot < 6 )) || fail "the guest did not strike in the first $shot shots"
  seat "$player"
  shot=$((shot + 1))
  decide "$shot"
  strike "network_shot${shot}_${side}_aiming"
  if [[ $side == guest ]]; then
    guest_struck=1
    cp "$shots/network_shot${shot}_guest_aiming.png" "$shots/network_guest_aiming.png"
  fi
  after_shot "$shot" 240
done

# The top view on both sides: the whole table from above, the same camera.
# The next decision is made first where it is not a strike, so that both
# windows come to the next shooter's aim; Tab works once the camera has come
# down (the guide shows), which takes longer on a loaded machine; before that
# the view may still be the top one the shot rolled under, which the
# approach leaves. A match over shows the top view at once.
if (( player != 0 )); then
  seat "$player"
  decide "$((shot + 1))"
  for p in 1 2; do
    seat "$p"
    xdo windowfocus --sync "$wid"
    shoot_until "network_${side}_down" guide_shows 60 || fail "the $side's camera did not come down"
    for _ in $(seq 10); do
      xdo key Tab
      sleep 1
      import -window root "$shots/network_${side}_top.png"
      top_view "$shots/network_${side}_top.png" && break
    done
    top_view "$shots/network_${side}_top.png" || fail "the $side's window does not show the top view"
  done
else
  for p in 1 2; do
    seat "$p"
    shoot_until "network_${side}_top" top_view 30 || fail "the $side's window does not show the top view"
  done
fi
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
