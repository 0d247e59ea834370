#!/usr/bin/env bash
# End-to-end test of the game's sound: the real game under a virtual display,
# with SDL's disk audio driver writing the mixed output to a file. Space after
# the camera's approach launches the cue ball. The weakest stroke, which
# reaches no other ball, must put the cue sound in the output; the default
# stroke that breaks the rack must leave the output silent once the mute item
# has been chosen.
#   game_audio.sh PROGRAM [WORK_FOLDER]
set -u
prog=$1
work=${2:-$(mktemp -d)}
mkdir -p "$work"

source "$(dirname "$0")/xvfb.sh"
if [[ ${VELLICOR_E2E_INNER:-} != 1 ]]; then
  require_tools xvfb-run xdotool import convert od awk
  run_inside_xvfb "$0" "$prog" "$work"
fi

# The game opens the mixer at 44100 Hz, signed 16-bit samples in the
# machine's order, two channels; the disk driver writes exactly that.
bytes_per_second=$((44100 * 2 * 2))
pid=
log=
cleanup() { [[ -n $pid ]] && kill "$pid" 2>/dev/null; }
trap cleanup EXIT
trap 'exit 1' INT TERM

start=$(date +%s%N)
note() { echo "$(( ($(date +%s%N) - start) / 1000000 )) ms: $*"; }
fail() {
  echo "FAIL: $*"
  if [[ -n $log ]]; then echo "--- program output"; cat "$log"; fi
  exit 1
}

# Largest magnitude of the samples of FILE from byte FROM (even) to its end.
peak() {
  tail -c +$(($2 + 1)) "$1" | od -An -v -td2 |
    awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }'
}

# Pixels of the aiming guide's colour in two dash-dot periods (48 pixels) of
# the guide's column; the guide stands in the middle of the view only while
# the player aims with the play camera.
guide_pixels() {
  import -window root -crop "1x48+$((X + WIDTH / 2))+$((Y + menubar + 48))" -depth 8 txt:- 2>/dev/null |
    grep -cE '\((1[2-3][0-9]),(2[4-5][0-9]),(1[2-3][0-9])\)'
}

# guide_within SECONDS SHOWN: waits until the guide is shown (1) or gone (0).
guide_within() {
  local deadline=$((SECONDS + $1)) shown
  while (( SECONDS < deadline )); do
    shown=$(( $(guide_pixels) >= 20 ))
    (( shown == $2 )) && return 0
    sleep 0.1
  done
  return 1
}

# play NAME WEAK MUTE: one game: wait for the aim, optionally take the
# weakest stroke and choose the mute item, launch, let the shot sound, end
# with Esc. Leaves the peak of the output after the launch in `after`.
play() {
  local name=$1 weak=$2 mute=$3
  out=$work/game_audio.$name.raw
  log=$work/game_audio.$name.log
  rm -f "$out"
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$out "$prog" >"$log" 2>&1 &
  pid=$!
  local wid
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vellicor$' | head -1)
  [[ -n $wid ]] || fail "$name: the window did not appear"
  note "$name: window shown"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # The view's top: the client area is 530 pixels below the menu bar.
  menubar=$((HEIGHT - 530))
  xdotool windowfocus --sync "$wid"
  grep -q 'runs silent' "$log" && fail "$name: the game fell back to the silent driver"

  # The approach takes about 101 frames of 25 ms; far longer on a loaded
  # machine, where a frame of the software renderer can take 100 ms.
  guide_within 30 1 || fail "$name: no aiming guide after the approach"
  note "$name: aiming"

  if [[ $weak == 1 ]]; then
    # Drag the power diamond to the left stop: the weakest stroke, too weak
    # to reach the rack, so the launch's cue sound is the only sound.
    xdotool mousemove --window "$wid" --sync $((15 + 140)) $((menubar + 450 + 40))
    xdotool mousedown 1
    xdotool mousemove_relative --sync -- -300 0
    sleep 0.2
    xdotool mouseup 1
    sleep 0.5
    import -window root "$work/game_audio.weak.png"
    # The diamond's middle at the left stop, 34 pixels into the window,
    # shows its warm colours instead of the slot's dark ground.
    local red
    red=$(convert "$work/game_audio.weak.png" -crop "1x1+$((X + 34))+$((Y + menubar + 490))" -depth 8 txt:- |
      tail -1 | sed -E 's/.*\(([0-9]+),.*/\1/')
    (( ${red%.*} >= 150 )) || fail "$name: the power diamond did not reach the left stop"
  fi

  if [[ $mute == 1 ]]; then
    # Settings, Volume, Mute through the menus' access keys, once the game's
    # loop runs: each key needs a frame of its own to reach the open menu.
    xdotool key alt+s
    sleep 0.5
    xdotool key v
    sleep 0.5
    xdotool key m
    # The guide shows in full again once the menus have closed.
    guide_within 5 1 || fail "$name: the menus did not close over the view"
  fi

  at_launch=$(stat -c %s "$out" 2>/dev/null || echo 0)
  xdotool key space
  # The guide leaves the view when the ball is on its way.
  guide_within 5 0 || fail "$name: Space did not launch the cue ball"
  note "$name: launched"
  # The cue sound (a tenth of a second) plays on the launch's frame; the
  # break's first impact comes 19 frames later, 2 s on a loaded machine. The
  # disk driver writes in real time, so give the sounds that time.
  if [[ $weak == 1 ]]; then sleep 1; else sleep 2.5; fi

  xdotool key Escape
  for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "$name: Esc did not end the game"
  wait "$pid"
  pid=
  [[ -f $out ]] || fail "$name: the disk audio driver wrote no file"
  local size
  size=$(stat -c %s "$out")
  # The driver keeps writing while the game runs: at least a second of
  # output after the launch shows the mixer was running all along.
  (( size - at_launch >= bytes_per_second )) ||
    fail "$name: only $((size - at_launch)) bytes of output after the launch"
  # Nothing sounds before the launch.
  before=$(head -c "$at_launch" "$out" | od -An -v -td2 |
    awk '{ for (i = 1; i <= NF; i++) if ($i != 0) { print "sound"; exit } }')
  [[ -z $before ]] || fail "$name: sound before the launch"
  after=$(peak "$out" $((at_launch / 2 * 2)))
  echo "$name: $size bytes of output, $at_launch of them before the launch; peak after it $after"
}

play sound 1 0
# The weakest stroke plays the cue sound at -2000 + 0.0667 x 2000 = -1867
# (-18.7 dB): about a tenth of full scale, 3263 for this cue sound. -30 dB
# (1000) still leaves room for another mixer's rounding and is far from the
# silent output's zero.
(( after >= 1000 )) || fail "sound: the launch's cue sound is not audible (peak $after)"

# The default stroke breaks the rack: cue, ball and cushion sounds, all
# silenced by the mute item.
play muted 0 1
(( after == 0 )) || fail "muted: the launch sounds with the mute item chosen (peak $after)"
echo "PASS (output files in $work)"
