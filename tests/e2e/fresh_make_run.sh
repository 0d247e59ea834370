#!/usr/bin/env bash
# `make run` on a machine that has only the build and run package groups:
# the project's files (as they stand in the source tree) are copied to a new
# folder, and inside a private mount namespace the test packages' headers
# and CMake files are covered by empty folders, as on a fresh Debian 12 where
# nobody ran `make test`. `make run` must configure, build and start the game;
# its window must show, and nothing that needs a test package may be built.
#   fresh_make_run.sh SOURCE_DIR [SHOT_FOLDER]
set -u
src=$1
shots=${2:-$(mktemp -d)}

source "$(dirname "$0")/xvfb.sh"
if [[ ${VELLICOR_E2E_INNER:-} != 1 ]]; then
  require_tools xvfb-run xdotool import convert git unshare make
  if ! unshare -m true 2>/dev/null; then
    echo "SKIPPED: no private mount namespace here (needs root)"
    exit 77
  fi
  # The hiding happens before the display starts, so that everything below,
  # the make included, sees the machine without the test packages.
  exec unshare -m --propagation private bash -c '
    set -e
    for d in /usr/include/gtest /usr/include/gmock /usr/include/benchmark \
             /usr/lib/x86_64-linux-gnu/cmake/GTest /usr/lib/x86_64-linux-gnu/cmake/benchmark \
             /usr/src/googletest /usr/src/gtest /usr/src/gmock; do
      [[ -d $d ]] && mount -t tmpfs -o ro,size=4k none "$d"
    done
    source "$(dirname "$0")/xvfb.sh"
    run_inside_xvfb "$0" "$@"' "$0" "$src" "$shots"
fi

work=$(mktemp -d)
log=$shots/fresh_make_run.log
make_pid=
fail() {
  echo "FAIL: $*"
  echo "--- make run output (last 40 lines)"; tail -n 40 "$log"
  pkill -f "^$work/build/bin/vellicor" 2>/dev/null
  [[ -n $make_pid ]] && kill "$make_pid" 2>/dev/null
  rm -rf "$work"
  exit 1
}

[[ ! -e /usr/include/gtest/gtest.h ]] || fail "GoogleTest's headers are still visible"

# The files git knows of, and new ones it does not ignore: the tree as it
# would be committed, without anyone's build folders.
mkdir "$work/src"
git -C "$src" ls-files -z --cached --others --exclude-standard |
  (cd "$src" && xargs -0 tar -cf - --no-recursion 2>/dev/null) | tar -xf - -C "$work/src" ||
  fail "cannot copy the source tree"

make -C "$work/src" run BUILD="$work/build" JOBS="$(nproc)" >"$log" 2>&1 &
make_pid=$!
# Building the game alone takes minutes on two cores.
wid=
for ((i = 0; i < 1500; i++)); do
  wid=$(xdotool search --onlyvisible --name '^Vellicor$' 2>/dev/null | head -1)
  [[ -n $wid ]] && break
  kill -0 "$make_pid" 2>/dev/null || fail "make run ended before the game's window showed"
  sleep 1
done
[[ -n $wid ]] || fail "no game window after 25 minutes"
sleep 2
import -window root "$shots/fresh_make_run.png"
# The panel's brushed metal under the view: the game drew, not a blank window.
source "$(dirname "$0")/view_checks.sh"
eval "$(xdotool getwindowgeometry --shell "$wid")"
VY=$((Y + HEIGHT - 530))  # the view's top: under the menu bar, 424 + panel above the bottom
read -r r g b <<<"$(pixel "$shots/fresh_make_run.png" 330 478)"
(( r >= 150 && r <= 230 && b >= r && b - r <= 20 )) || fail "no panel in the game's window: $r $g $b"

for test_program in vellicor-tests vellicor-bench vellicor-sim; do
  [[ ! -e $work/build/bin/$test_program ]] || fail "make run built $test_program"
done
grep -q '^BUILD_TESTING:BOOL=OFF' "$work/build/CMakeCache.txt" || fail "make run configured the tests"

pkill -f "^$work/build/bin/vellicor" 2>/dev/null
wait "$make_pid" 2>/dev/null
rm -rf "$work"
echo "make run built and started the game without the test packages"
