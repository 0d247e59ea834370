# What the end-to-end scripts see in a screenshot of the game's window. Sourced
# after the script has set X and VY (the view's top-left corner on the screen)
# and shots (the folder for screenshots).

# Prints "r g b" of the screenshot's pixel at x y of the view.
pixel() {
  convert "$1" -crop "1x1+$((X + $2))+$((VY + $3))" +repage -depth 8 txt:- | tail -1 |
    sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/'
}
# Counts the pixels of a view rectangle W H X Y whose channels are all light.
light_pixels() {
  convert "$1" -crop "$2x$3+$((X + $4))+$((VY + $5))" +repage -separate -evaluate-sequence min \
    -threshold 70% -format '%[fx:round(mean*w*h)]' info:
}
is_cloth() { read -r r g b <<<"$1"; (( g >= 80 && g <= 150 && g > r + 50 && g > b + 40 )); }
is_black() { read -r r g b <<<"$1"; (( r < 16 && g < 16 && b < 16 )); }
# The wood's stripes vary in brightness but stay a warm light brown.
is_wood() { read -r r g b <<<"$1"; (( r >= 190 && r > g + 30 && g > b + 20 )); }

# The pixels of the view's middle column in the guide's light green (RGB 128,
# 255, 128; a few levels of slack for the screen's rounding), and the count of
# changes between guide and scene along it: a dash-dot line has many.
guide_column() {
  convert "$1" -crop "1x424+$((X + 383))+$VY" +repage -depth 8 txt:- | tail -n +2 |
    sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/' |
    awk '{ on = ($1 >= 120 && $1 <= 136 && $2 >= 247 && $3 >= 120 && $3 <= 136)
           n += on; if (NR > 1 && on != last) edges++; last = on }
         END { printf "%d %d\n", n, edges }'
}
# The aiming guide: drawn over the picture only while a turn waits for its
# strike, whatever lies behind it (a ball in front of the camera, the rail
# behind a cue ball by the cushion).
guide_shows() {
  local n edges
  read -r n edges < <(guide_column "$1")
  (( n >= 100 && edges >= 10 ))
}
# Camera 1 behind the cue ball: cloth below the middle and the guide line.
aiming_view() { is_cloth "$(pixel "$1" 283 400)" && guide_shows "$1"; }
# Camera 2 straight above: black beyond the table at the top and bottom
# middle, the wood of the rail at the left, cloth inside, no guide.
top_view() {
  local n edges
  read -r n edges < <(guide_column "$1")
  is_black "$(pixel "$1" 383 5)" && is_black "$(pixel "$1" 383 418)" &&
    is_wood "$(pixel "$1" 45 200)" && is_cloth "$(pixel "$1" 120 300)" && (( n < 20 ))
}
# Stickers 1 and 6 (Player1 over Breaks): their light letters over the
# middle of the view. Counted left of the cue ball's place in the aiming view.
start_stickers() {
  (( $(light_pixels "$1" 305 84 230 170) >= 3000 && $(light_pixels "$1" 80 65 252 257) >= 1000 ))
}
# The view compared over half a second: nothing in it moves.
view_still() {
  convert "$1" -crop "766x424+$X+$VY" +repage "$shots/still_a.png"
  sleep 0.5
  import -window root "$shots/still_b_full.png"
  convert "$shots/still_b_full.png" -crop "766x424+$X+$VY" +repage "$shots/still_b.png"
  (( $(compare -metric AE -fuzz 2% "$shots/still_a.png" "$shots/still_b.png" null: 2>&1) == 0 ))
}
# Takes screenshots into NAME.png until CHECK holds, for at most SECONDS.
shoot_until() {
  local name=$1 check=$2 seconds=$3
  local end=$((SECONDS + seconds))
  while :; do
    import -window root "$shots/$name.png"
    "$check" "$shots/$name.png" && return 0
    (( SECONDS < end )) || return 1
    sleep 0.2
  done
}
