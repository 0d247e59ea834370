#!/usr/bin/env bash
# End-to-end test of the player's settings under a desktop with a window
# manager (openbox): a run that changes nothing writes no file; the language
# menu switches the menus to English at once; F11 gives a window the size of
# the screen and back; a muted volume is kept across a restart (the next
# run's shot is silent), and so is the language.
#   display_settings.sh PROGRAM [SHOT_FOLDER]
set -u
prog=$1
shots=${2:-$(mktemp -d)}

source "$(dirname "$0")/xvfb.sh"
if [[ ${VELLICOR_E2E_INNER:-} != 1 ]]; then
  require_tools xvfb-run xdotool xwininfo import convert compare openbox
  run_inside_xvfb "$0" "$prog" "$shots"
fi

log=$shots/display_settings.log
audio=$shots/display_settings_audio.raw
settings=$XDG_CONFIG_HOME/vellicor/settings.json
rm -rf "$XDG_CONFIG_HOME/vellicor"
pid=
wm=
fail() {
  echo "FAIL: $*"
  echo "--- program output"; cat "$log"
  [[ -f $settings ]] && { echo "--- settings"; cat "$settings"; }
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  [[ -n $wm ]] && kill "$wm" 2>/dev/null
  exit 1
}
openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

# start: launches the game and waits until its first turn is being aimed.
start() {
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio "$prog" >>"$log" 2>&1 &
  pid=$!
  # Polled: a search while the last run's window goes away can fail.
  wid=
  for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name '^Vellicor$' 2>/dev/null | head -1)
    [[ -n $wid ]] && break
    sleep 0.2
  done
  [[ -n $wid ]] || fail "the window did not appear"
  sleep 4
  xdotool windowfocus --sync "$wid"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
}
quit() {
  xdotool key Escape
  for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "Esc did not end the game"
  pid=
  sleep 0.5
}
# The menu bar's first 200 pixels, as a picture of their own (xwininfo's
# absolute corner: under a window manager xdotool's counts the frame twice).
menu_bar() {
  local ax ay
  ax=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ { print $4 }')
  ay=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ { print $4 }')
  convert "$1" -crop "200x18+$ax+$ay" +repage "$2"
}

start
quit
[[ -e $XDG_CONFIG_HOME/vellicor ]] && fail "a run that changed nothing wrote $(ls "$XDG_CONFIG_HOME/vellicor")"

start
import -window root "$shots/settings_chinese.png"
menu_bar "$shots/settings_chinese.png" "$shots/settings_bar_zh.png"
# 设置 > 语言 > English, by the access keys.
xdotool key alt+s; sleep 0.4; xdotool key l; sleep 0.4; xdotool key e; sleep 0.8
import -window root "$shots/settings_english.png"
menu_bar "$shots/settings_english.png" "$shots/settings_bar_en.png"
changed=$(compare -metric AE -fuzz 10% "$shots/settings_bar_zh.png" "$shots/settings_bar_en.png" null: 2>&1)
awk -v m="$changed" 'BEGIN { exit !(m + 0 >= 150) }' || fail "the menu bar did not change to English ($changed pixels)"
grep -q '"language": "en"' "$settings" || fail "the language was not kept"

# F11: the screen's size; again: the window's own size and place.
before="$WIDTH x $HEIGHT at $X,$Y"
xdotool key F11; sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$wid")"
import -window root "$shots/settings_full_screen.png"
[[ "$WIDTH x $HEIGHT" == "1280 x 1024" ]] || fail "full screen gave $WIDTH x $HEIGHT"
xdotool key F11; sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$wid")"
[[ "$WIDTH x $HEIGHT at $X,$Y" == "$before" ]] || fail "leaving full screen gave $WIDTH x $HEIGHT at $X,$Y, not $before"
grep -q '"full_screen": false' "$settings" || fail "full screen was not kept as off"

# Mute through the English menu's access keys, then quit.
xdotool key alt+s; sleep 0.4; xdotool key v; sleep 0.4; xdotool key m; sleep 0.5
grep -q '"volume": "mute"' "$settings" || fail "the volume was not kept"
quit

# The next run starts muted and in English.
rm -f "$audio"
start
import -window root "$shots/settings_restart.png"
menu_bar "$shots/settings_restart.png" "$shots/settings_bar_restart.png"
same=$(compare -metric AE -fuzz 10% "$shots/settings_bar_en.png" "$shots/settings_bar_restart.png" null: 2>&1)
awk -v m="$same" 'BEGIN { exit !(m + 0 < 50) }' || fail "the restarted game's menus are not English ($same pixels differ)"
xdotool key space
sleep 2
bytes=$(stat -c %s "$audio")
(( bytes > 0 )) || fail "no sound output was written"
(( $(tr -d '\0' <"$audio" | wc -c) == 0 )) || fail "the shot after the restart was audible: the volume was not kept"
quit
kill "$wm" 2>/dev/null
echo "PASS (screenshots in $shots)"
