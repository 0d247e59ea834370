#!/usr/bin/env bash
# End-to-end test of the sharp view: a window of 1600 x 1000 shows the table
# from above with edges at least twice as contrasted in the view's area as the
# stretched view gives (the stretched frame is 766 x 424 blown up to the
# view); the menu's 设置 > 画面 > 清晰 switches a stretched run to sharp at
# once and is kept.
#   sharp_view.sh PROGRAM [SHOT_FOLDER]
set -u
prog=$1
shots=${2:-$(mktemp -d)}
mkdir -p "$shots"

source "$(dirname "$0")/xvfb.sh"
if [[ ${VELLICOR_E2E_INNER:-} != 1 ]]; then
  require_tools xvfb-run xdotool xwininfo import convert
  VELLICOR_E2E_SCREEN=1920x1200x24 run_inside_xvfb "$0" "$prog" "$shots"
fi

log=$shots/sharp_view.log
settings=$XDG_CONFIG_HOME/vellicor/settings.json
mkdir -p "$XDG_CONFIG_HOME/vellicor"
pid=
fail() {
  echo "FAIL: $*"
  echo "--- program output"; grep -v '^vellicor-frame ' "$log"
  [[ -f $settings ]] && { echo "--- settings"; cat "$settings"; }
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  exit 1
}
: >"$log"

# A window of 1600 x 1000 at the screen's corner, from the settings file.
cat >"$settings" <<'EOF'
{"version": 1, "window": {"x": 0, "y": 0, "width": 1600, "height": 1000}}
EOF

# start ARGS...: launches the game and waits until the first turn is aimed.
start() {
  SDL_AUDIODRIVER=dummy "$prog" "$@" >>"$log" 2>&1 &
  pid=$!
  wid=
  for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name '^Vellicor$' 2>/dev/null | head -1)
    [[ -n $wid ]] && break
    sleep 0.2
  done
  [[ -n $wid ]] || fail "the window did not appear"
  xdotool windowfocus --sync "$wid"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  [[ "$WIDTH x $HEIGHT" == "1600 x 1000" ]] || fail "the window is $WIDTH x $HEIGHT, not 1600 x 1000"
  still
  # The whole table from above: balls, rails and pockets, many edges.
  xdotool key Tab
  still
}
# still: waits until the camera has landed behind the cue ball and the turn
# is aimed: the screen stays the same for a second (the software renderer
# draws the sharp view's frames far slower than the game's pace).
still() {
  local last= now
  for _ in $(seq 90); do
    sleep 1
    now=$(import -window root rgb:- 2>/dev/null | md5sum)
    [[ $now == "$last" ]] && return 0
    last=$now
  done
  fail "the picture never came to rest"
}
quit() {
  xdotool key Escape
  for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "Esc did not end the game"
  pid=
  sleep 0.5
}
# contrast SHOT NAME: the view's area of the screenshot (below the menu bar,
# above the panel, a margin off each side), and its edge contrast: the root
# mean square of the difference of each pixel's grey from its neighbours'
# (a Laplacian), in grey levels of 0..255.
contrast() {
  local ax ay
  ax=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ { print $4 }')
  ay=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ { print $4 }')
  # The view is 600 of the client area's 750 units high at load, 625 once
  # placed; 40 pixels off every edge keep the menu bar and panel out.
  convert "$1" -crop "1520x700+$((ax + 40))+$((ay + 60))" +repage "$shots/$2_view.png"
  convert "$shots/$2_view.png" -colorspace Gray -define convolve:scale='!' \
    -morphology Convolve Laplacian:0 -evaluate Pow 2 -format '%[fx:sqrt(mean)*255]' info:
}

# The stretched view at 1600 x 1000.
start --display stretched
import -window root "$shots/sharp_view_stretched.png"
stretched=$(contrast "$shots/sharp_view_stretched.png" stretched)
quit

# The sharp view, chosen on the command line (not kept). Its first picture
# comes as the stretched view's does, at the start size; the frame of the
# view's own size is made once, after it.
mark=$(wc -l <"$log")
VELLICOR_FRAME_LOG=1 start --display sharp
import -window root "$shots/sharp_view_sharp.png"
sharp=$(contrast "$shots/sharp_view_sharp.png" sharp)
quit
starts=$(tail -n +"$((mark + 1))" "$log" | grep -E '^vellicor-(first-frame|frame-size) ' | cut -d' ' -f1 | head -2 | tr '\n' ' ')
[[ $starts == "vellicor-first-frame vellicor-frame-size " ]] ||
  fail "the sharp start's first picture and frame sizes came in this order: $starts"
sizes=$(tail -n +"$((mark + 1))" "$log" | grep -c '^vellicor-frame-size 1600 ')
[[ $sizes == 1 ]] || fail "the sharp frame of the window's width was made $sizes times, not once"
grep -q '"display"' "$settings" && fail "the command line's --display was kept"
echo "edge contrast: stretched $stretched, sharp $sharp"
awk -v a="$stretched" -v b="$sharp" 'BEGIN { exit !(b >= 2 * a && a > 0) }' ||
  fail "the sharp view's edge contrast $sharp is not twice the stretched $stretched"

# The menu switches a stretched run to sharp at once, and keeps it:
# 设置 > 画面 > 清晰 by the access keys.
start
xdotool key alt+s; sleep 0.4; xdotool key d; sleep 0.4; xdotool key h
still
import -window root "$shots/sharp_view_menu.png"
menu=$(contrast "$shots/sharp_view_menu.png" menu)
echo "edge contrast after the menu: $menu"
awk -v a="$stretched" -v b="$menu" 'BEGIN { exit !(b >= 2 * a) }' ||
  fail "the menu's sharp view has edge contrast $menu, the stretched one $stretched"
grep -q '"display": "sharp"' "$settings" || fail "the sharp view was not kept"
quit
echo "PASS (screenshots in $shots)"
