#!/usr/bin/env bash
# End-to-end test of what a new player meets first: the help over the view
# (F1 opens it, Esc closes it and the game goes on), aiming with the arrow
# keys and shooting, and a break hurried by holding F.
#   first_minutes.sh PROGRAM [SHOT_FOLDER]
set -u
prog=$1
shots=${2:-$(mktemp -d)}

source "$(dirname "$0")/xvfb.sh"
if [[ ${VELLICOR_E2E_INNER:-} != 1 ]]; then
  require_tools xvfb-run xdotool import convert compare
  run_inside_xvfb "$0" "$prog" "$shots"
fi

log=$shots/first_minutes.log
pid=
fail() {
  echo "FAIL: $*"
  echo "--- program output"; cat "$log"
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  exit 1
}
source "$(dirname "$0")/view_checks.sh"
# The help: a light panel over most of the view, hiding the guide.
help_view() {
  local n edges
  read -r n edges < <(guide_column "$1")
  (( $(light_pixels "$1" 600 300 83 60) >= 120000 && n < 20 ))
}
# Pixels that differ between two screenshots within W H X Y of the view.
changed() {
  convert "$1" -crop "$3x$4+$((X + $5))+$((VY + $6))" +repage "$shots/fm_a.png"
  convert "$2" -crop "$3x$4+$((X + $5))+$((VY + $6))" +repage "$shots/fm_b.png"
  compare -metric AE -fuzz 5% "$shots/fm_a.png" "$shots/fm_b.png" null: 2>&1
}
press() {  # KEY COUNT: one press at a time, as a player taps
  local i
  for ((i = 0; i < $2; i++)); do xdotool key "$1"; sleep 0.05; done
}

# The help's link reaches the desktop's opener, which runs this browser: it
# notes the address and talks on standard error, which the game must not
# pass on.
browser=$shots/first_minutes_browser.sh
opened=$shots/first_minutes_opened.txt
rm -f "$opened"
printf '#!/bin/sh\necho "$1" >"%s"\necho "browser noise" >&2\n' "$opened" >"$browser"
chmod +x "$browser"
# The frame log: one line per frame presented, to count the break's frames
# (its wall-clock time grows with the machine's load).
BROWSER=$browser VELLICOR_FRAME_LOG=1 "$prog" >"$log" 2>&1 &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vellicor$' | head -1)
[[ -n $wid ]] || fail "the window did not appear"
eval "$(xdotool getwindowgeometry --shell "$wid")"
VY=$((Y + HEIGHT - 530))
[[ $WIDTH == 766 ]] || fail "window width $WIDTH"
shoot_until fm_aiming aiming_view 30 || fail "no aiming view at the start"
xdotool windowfocus --sync "$wid"

# F1 shows the help over the view; Esc closes it and the game stays.
xdotool key F1
shoot_until fm_help help_view 5 || fail "F1 did not show the help"
convert "$shots/fm_help.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$shots/help_window.png"
xdotool key Escape
shoot_until fm_help_closed aiming_view 5 || fail "Esc did not close the help"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "Esc with the help open ended the game"
# The menu's help entry shows it too; its link, at the help's bottom left,
# opens the help page; a click outside it closes it.
xdotool mousemove --window "$wid" --sync 150 10 click 1
shoot_until fm_help_menu help_view 5 || fail "the help entry did not show the help"
xdotool mousemove --window "$wid" --sync 120 $((HEIGHT - 530 + 408)) click 1
for _ in $(seq 50); do [[ -s $opened ]] && break; sleep 0.2; done
grep -q '^file://.*/help/index.html$' "$opened" 2>/dev/null || fail "the help's link did not open the help page"
xdotool mousemove --window "$wid" --sync 5 $((HEIGHT - 530 + 10)) click 1
shoot_until fm_help_clicked aiming_view 5 || fail "a click outside the help did not close it"
grep -v '^vellicor-' "$log" | grep -q 'noise\|xdg-open' && fail "opening the help page wrote to standard error"

# Left turns the aim: the scene turns under a guide that stays.
import -window root "$shots/fm_before_keys.png"
press Left 10
shoot_until fm_turned aiming_view 5 || fail "no aiming view after Left"
turned=$(changed "$shots/fm_before_keys.png" "$shots/fm_turned.png" 766 424 0 0)
(( turned >= 500 )) || fail "Left did not turn the aim ($turned pixels changed)"
# Shift+Right turns it by a tenth of a step: a small change.
import -window root "$shots/fm_before_fine.png"
press shift+Right 2
sleep 0.3
import -window root "$shots/fm_fine.png"
fine=$(changed "$shots/fm_before_fine.png" "$shots/fm_fine.png" 766 424 0 0)
(( fine < turned )) || fail "Shift+Right turned as much as Left ($fine, $turned pixels)"
# Up moves the diamond of the power indicator to the right.
import -window root "$shots/fm_power_before.png"
press Up 10
sleep 0.3
import -window root "$shots/fm_power_after.png"
moved=$(changed "$shots/fm_power_before.png" "$shots/fm_power_after.png" 240 80 15 430)
(( moved >= 200 )) || fail "Up did not move the diamond ($moved pixels changed)"
xdotool key space
shoot_until fm_shot top_view 5 || fail "Space did not shoot after the keys"

# A new game's break with F held: without it the balls roll for 839 frames
# (some 21 s), with it for 210.
xdotool key F2
shoot_until fm_new start_stickers 8 || fail "F2 did not start a new game"
shoot_until fm_break_aim aiming_view 20 || fail "no aiming view for the break"
frames() { grep -c '^vellicor-frame ' "$log"; }
before=$(frames)
xdotool key space
start=$SECONDS
xdotool keydown f
shoot_until fm_break top_view 5 || fail "the break did not start"
# At rest the next turn's camera leaves the top view for the cue ball (or
# ball in hand or the colour choice keep the top view, still): either ends
# the rolling.
rested=0
import -window root "$shots/fm_roll_prev.png"
while (( SECONDS - start < 30 )); do
  sleep 0.5
  import -window root "$shots/fm_roll.png"
  if ! top_view "$shots/fm_roll.png" ||
     (( $(changed "$shots/fm_roll_prev.png" "$shots/fm_roll.png" 640 330 60 45) < 20 )); then
    rested=1
    break
  fi
  mv "$shots/fm_roll.png" "$shots/fm_roll_prev.png"
done
elapsed=$((SECONDS - start))
drawn=$(($(frames) - before))
xdotool keyup f
(( rested == 1 )) || fail "the break did not end"
# Counted up to the sign of rest: the roll, perhaps the foul show (21
# frames), the start of the camera's flight and the time the checks took.
echo "break with F held: $drawn frames, $elapsed s, to rest"
(( drawn < 600 )) || fail "holding F did not hurry the break ($drawn frames)"

xdotool key Escape
for _ in $(seq 10); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Esc did not end the process within a second"
wait "$pid"
status=$?
pid=
[[ $status == 0 ]] || fail "exit status $status"
echo "PASS (screenshots in $shots)"
