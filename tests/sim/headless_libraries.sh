#!/bin/sh
# The headless simulator must run where there is no display, no sound and no
# GL: its dynamic dependencies hold none of SDL, SDL_mixer, ImGui, EGL, GL or
# libepoxy.
#   headless_libraries.sh PROGRAM
set -u
prog=$1
needed=$(readelf -d "$prog" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p') || { echo "FAIL: cannot read $prog"; exit 1; }
[ -n "$needed" ] || { echo "FAIL: no dynamic dependencies read from $prog"; exit 1; }
bad=$(printf '%s\n' "$needed" | grep -iE '^lib(SDL2|SDL2_mixer|imgui|EGL|GL|GLX|OpenGL|epoxy)[-_.]' || true)
if [ -n "$bad" ]; then
  echo "FAIL: $(basename "$prog") needs display, sound or GL libraries:" $bad
  exit 1
fi
echo "ok: $(basename "$prog") needs only:" $needed
