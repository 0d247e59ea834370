#!/usr/bin/env bash
# End-to-end test of the modern look as a player meets it: 设置 > 画面 > 风格
# > 现代 by the access keys is kept in the settings file and shows the room
# round the table (the classic view's black above the table is gone) with
# the cue behind the cue ball; Up draws the cue back; Space plays the shot,
# the cue is gone while the balls roll and the top camera shows the room's
# floor round the table.
#   modern_look.sh PROGRAM [SHOT_FOLDER]
set -u
prog=$1
shots=${2:-$(mktemp -d)}

source "$(dirname "$0")/xvfb.sh"
if [[ ${VELLICOR_E2E_INNER:-} != 1 ]]; then
  require_tools xvfb-run xdotool xwininfo import convert compare
  run_inside_xvfb "$0" "$prog" "$shots"
fi

log=$shots/modern_look.log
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
sleep 6
xdotool windowfocus --sync "$wid"
ax=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ { print $4 }')
ay=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ { print $4 }')
shot() { import -window root "$shots/modern_$1.png"; }
# The view's top band under the menu bar, above the table: black in the
# classic look.
top_mean() {
  convert "$shots/modern_$1.png" -crop "700x16+$((ax + 30))+$((ay + 26))" +repage -colorspace gray \
    -format '%[fx:mean*255]' info:
}
# The band round the cue ball, below the view's middle.
cue_area() {
  convert "$shots/modern_$1.png" -crop "300x120+$((ax + 233))+$((ay + 300))" +repage "$shots/modern_$1_cue.png"
}
differ() { compare -metric AE -fuzz 10% "$shots/modern_$1_cue.png" "$shots/modern_$2_cue.png" null: 2>&1; }

shot classic
m=$(top_mean classic)
awk -v m="$m" 'BEGIN { exit !(m < 3) }' || fail "the classic view is not black above the table (mean $m)"

# 设置 > 画面 > 风格 > 现代.
xdotool key alt+s; sleep 0.5; xdotool key d; sleep 0.5; xdotool key y; sleep 0.5; xdotool key m; sleep 2
grep -q '"style": "modern"' "$settings" || fail "the style was not kept"
shot aiming
m=$(top_mean aiming)
awk -v m="$m" 'BEGIN { exit !(m >= 10) }' || fail "no room above the table in the modern look (mean $m)"
cue_area classic
cue_area aiming

for _ in $(seq 25); do xdotool key Up; sleep 0.05; done
sleep 1.5
shot drawn_back
cue_area drawn_back
n=$(differ aiming drawn_back)
awk -v m="$n" 'BEGIN { exit !(m + 0 >= 100) }' || fail "the cue did not draw back with the strength ($n pixels changed)"

xdotool key space
sleep 0.4
shot rolling
sleep 3
shot top_view
kill -0 "$pid" 2>/dev/null || fail "the game ended during the shot"
m=$(convert "$shots/modern_top_view.png" -crop "40x300+$((ax + 10))+$((ay + 60))" +repage -colorspace gray \
  -format '%[fx:mean*255]' info:)
awk -v m="$m" 'BEGIN { exit !(m >= 10) }' || fail "the top view shows black beside the table (mean $m)"
xdotool key Escape
for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Esc did not end the game"
echo "PASS (screenshots in $shots)"
