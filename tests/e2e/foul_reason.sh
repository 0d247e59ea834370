#!/usr/bin/env bash
# End-to-end test of the reason a foul is given in the panel: the first shot
# of a game, turned with the arrow keys from the table's middle towards a
# side pocket, drops the cue ball; the foul's reason shows in red beside the
# player label, and again, in other words, once the language is English.
#   foul_reason.sh PROGRAM [SHOT_FOLDER]
set -u
prog=$1
shots=${2:-$(mktemp -d)}

source "$(dirname "$0")/xvfb.sh"
if [[ ${VELLICOR_E2E_INNER:-} != 1 ]]; then
  require_tools xvfb-run xdotool import convert compare
  run_inside_xvfb "$0" "$prog" "$shots"
fi

log=$shots/foul_reason.log
pid=
fail() {
  echo "FAIL: $*"
  echo "--- program output"; cat "$log"
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  exit 1
}
source "$(dirname "$0")/view_checks.sh"
# The panel right of the power box, under the view: where the reason goes.
# Counts its pixels in the reason's red (the labels are grey, the panel
# brushed metal).
red_pixels() {
  convert "$1" -crop "490x100+$((X + 274))+$((VY + 424))" +repage -depth 8 txt:- | tail -n +2 |
    sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/' |
    awk '$1 >= 100 && $2 <= 80 && $3 <= 80 && $1 > $2 + 50 { n++ } END { print n + 0 }'
}
has_reason() { (( $(red_pixels "$1") >= 60 )); }
# The reason's part of the panel differs from the Chinese one's (still red).
reason_changed() {
  local crop="490x100+$((X + 274))+$((VY + 424))"
  convert "$shots/fr_reason.png" -crop "$crop" +repage "$shots/fr_a.png"
  convert "$1" -crop "$crop" +repage "$shots/fr_b.png"
  has_reason "$1" &&
    (( $(compare -metric AE -fuzz 5% "$shots/fr_a.png" "$shots/fr_b.png" null: 2>&1) >= 50 ))
}

# The language chosen below must not reach the player's own settings.
export XDG_CONFIG_HOME=$shots/foul_reason_config
rm -rf "$XDG_CONFIG_HOME"
"$prog" >"$log" 2>&1 &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vellicor$' | head -1)
[[ -n $wid ]] || fail "the window did not appear"
eval "$(xdotool getwindowgeometry --shell "$wid")"
VY=$((Y + HEIGHT - 530))
[[ $WIDTH == 766 ]] || fail "window width $WIDTH"
shoot_until fr_aiming aiming_view 30 || fail "no aiming view at the start"
has_reason "$shots/fr_aiming.png" && fail "a reason shows before any shot"
xdotool windowfocus --sync "$wid"

# The cue ball lies on the table's long axis and the first aim points along
# it; a side pocket lies 38.66 degrees off that line (0.8 across, 1 along):
# 77 steps of 0.5 and 3 of 0.05 degree, to whichever side.
for _ in $(seq 77); do xdotool key Right; sleep 0.03; done
for _ in $(seq 3); do xdotool key shift+Right; sleep 0.03; done
sleep 0.3
xdotool key space
shoot_until fr_reason has_reason 20 || fail "no reason showed after the cue ball dropped"
echo "reason: $(red_pixels "$shots/fr_reason.png") red pixels"
convert "$shots/fr_reason.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$shots/foul_reason_window.png"

# 设置 > 语言 > English, by the access keys: the same reason in English.
xdotool key alt+s; sleep 0.4; xdotool key l; sleep 0.4; xdotool key e
shoot_until fr_reason_en reason_changed 5 || fail "the reason did not change to English"
convert "$shots/fr_reason_en.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$shots/foul_reason_window_en.png"

xdotool key Escape
for _ in $(seq 10); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Esc did not end the process within a second"
wait "$pid"
status=$?
pid=
[[ $status == 0 ]] || fail "exit status $status"
echo "PASS (screenshots in $shots)"
