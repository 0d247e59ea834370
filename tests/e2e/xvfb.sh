# Shared by the end-to-end scripts: each one first checks its tools (a
# missing one skips the test with CTest's skip code 77), then runs itself
# again inside its own virtual display.

# The game keeps the player's settings under $XDG_CONFIG_HOME: each script
# gets a folder of its own (kept by its inner run), so that no test reads
# another's choices or the developer's, and none writes into a home folder.
if [[ -z ${VELLICOR_E2E_CONFIG:-} ]]; then
  VELLICOR_E2E_CONFIG=$(mktemp -d)
  export VELLICOR_E2E_CONFIG
fi
export XDG_CONFIG_HOME=$VELLICOR_E2E_CONFIG
# Likewise the saved matches (the last match is kept there when the game
# ends with one in play), unless the script names a folder itself.
if [[ -z ${XDG_DATA_HOME:-} || ${XDG_DATA_HOME} != /tmp/* ]]; then
  XDG_DATA_HOME=$VELLICOR_E2E_CONFIG/data
  export XDG_DATA_HOME
fi

# Mesa's software renderer (llvmpipe, 22.3 in Debian 12) races with itself:
# the drawing thread sees a scene's fence done without taking its lock and
# may free it while a rasterizer thread is still unlocking it, which corrupts
# the heap ("free(): corrupted unsorted chunks"). It needs a rasterizer
# thread held up at that instant, so it shows only on a loaded machine, once
# in a few runs of this suite. With no rasterizer threads the drawing thread
# rasterizes itself and the race cannot happen; these scripts check what the
# game shows, not how fast it draws (docs/testing.md).
export LP_NUM_THREADS=0

# require_tools TOOL...: exits 77 unless every tool is on the PATH.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIPPED: $tool is not installed (tools/install-deps.sh test)"
      exit 77
    fi
  done
}

# run_inside_xvfb SCRIPT ARGS...: runs the script again under a fresh display
# of VELLICOR_E2E_SCREEN (width x height x depth, 1280x1024x24 unless set).
# -noreset: by default the server resets when its last client leaves, and a
# game started in that moment finds no display; the scripts start several.
run_inside_xvfb() {
  VELLICOR_E2E_INNER=1 exec xvfb-run -a -s "-screen 0 ${VELLICOR_E2E_SCREEN:-1280x1024x24} -noreset" "$@"
}
