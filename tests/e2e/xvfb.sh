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
