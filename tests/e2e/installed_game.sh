#!/usr/bin/env bash
# End-to-end tests of the game as a player installs it.
#   installed_game.sh staged BUILD_DIR [SHOT_FOLDER]
#     installs into a staging folder (DESTDIR), starts the installed game
#     there through its link in games/, sees the aiming view, then removes
#     the install by its manifest and finds nothing left.
#   installed_game.sh package BUILD_DIR [SHOT_FOLDER]
#     builds the Debian package, installs it with apt-get, starts vellicor
#     from the PATH, sees the aiming view, removes the package and finds none
#     of its files left.
set -u
mode=$1
build=$(cd "$2" && pwd)
shots=${3:-$(mktemp -d)}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

source "$(dirname "$0")/xvfb.sh"
if [[ ${VELLICOR_E2E_INNER:-} != 1 ]]; then
  require_tools xvfb-run xdotool import convert
  if [[ $mode == package ]]; then
    require_tools apt-get dpkg dpkg-shlibdeps
    if [[ $(id -u) != 0 ]]; then
      echo "SKIPPED: installing the package needs root"
      exit 77
    fi
    if dpkg-query -W -f='${Status}' vellicor 2>/dev/null | grep -q 'ok installed'; then
      echo "SKIPPED: a vellicor package is already installed on this machine; not touching it"
      exit 77
    fi
  fi
  run_inside_xvfb "$0" "$mode" "$build" "$shots"
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
pid=
log=$shots/installed_$mode.log
fail() {
  echo "FAIL: $*"
  [[ -f $log ]] && { echo "--- program output"; cat "$log"; }
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  exit 1
}

# The aiming view: cloth below the middle of the view and the guide's light
# green dash-dot line down its middle column.
aiming_view() {
  local shot=$1 cloth n
  cloth=$(convert "$shot" -crop "1x1+$((X + 283))+$((VY + 400))" +repage -depth 8 txt:- | tail -1 |
          sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/')
  read -r r g b <<<"$cloth"
  (( g >= 80 && g <= 150 && g > r + 50 && g > b + 40 )) || return 1
  n=$(convert "$shot" -crop "1x424+$((X + 383))+$VY" +repage -depth 8 txt:- | tail -n +2 |
      sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/' |
      awk '$1 >= 120 && $1 <= 136 && $2 >= 247 && $3 >= 120 && $3 <= 136 { n++ } END { print n + 0 }')
  (( n >= 100 ))
}

# play COMMAND: starts it, waits for the aiming view, closes the window.
play() {
  SDL_AUDIODRIVER=dummy "$@" >"$log" 2>&1 &
  pid=$!
  local wid
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vellicor$' | head -1)
  [[ -n $wid ]] || fail "the window of $* did not appear"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  VY=$((Y + HEIGHT - 530))
  local end=$((SECONDS + 30)) shot=$shots/installed_$mode.png
  until import -window root "$shot" && aiming_view "$shot"; do
    (( SECONDS < end )) || fail "no aiming view from $*"
    sleep 0.3
  done
  echo "aiming view from $* ($shot)"
  xdotool windowfocus --sync "$wid" key Escape
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "still running after Esc"
  wait "$pid"
  pid=
}

if [[ $mode == staged ]]; then
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  # The game's component has its own manifest, so a developer's own install
  # manifest stays as it was.
  DESTDIR=$stage cmake --install "$build" --prefix /usr --component game >/dev/null ||
    fail "cmake --install failed"
  link=$stage/usr/games/vellicor
  [[ -L $link ]] || fail "no link $link"
  for f in lib/games/vellicor/vellicor "lib/games/vellicor/Ball Numbers/Ball9.bmp" \
           lib/games/vellicor/help/index.html share/applications/vellicor.desktop \
           share/icons/hicolor/48x48/apps/vellicor.png share/metainfo/vellicor.metainfo.xml \
           share/man/man6/vellicor.6.gz; do
    [[ -e $stage/usr/$f ]] || fail "not installed: /usr/$f"
  done
  for tool in vellicor-sim vellicor-shot; do
    [[ -e $stage/usr/lib/games/vellicor/$tool || -e $stage/usr/bin/$tool ]] &&
      fail "$tool installed without being asked for"
  done
  [[ $("$link" --version) == "Vellicor $version" ]] || fail "--version: $("$link" --version)"
  # The man page names the folder of this install.
  zcat "$stage/usr/share/man/man6/vellicor.6.gz" | grep -q '^\.I /usr/lib/games/vellicor/help/index.html$' ||
    fail "the man page does not name /usr/lib/games/vellicor"
  # Started through the link, from another folder: the game finds its assets
  # in its real folder.
  (cd / && play "$link")
  DESTDIR=$stage cmake -DMANIFEST="$build/install_manifest_game.txt" -P "$source_dir/cmake/uninstall.cmake" >/dev/null ||
    fail "uninstall failed"
  left=$(find "$stage" -type f -o -type l)
  [[ -z $left ]] || fail "left after the uninstall: $left"
  [[ -d $stage/usr/lib/games/vellicor ]] && fail "the game's folder is left after the uninstall"
  echo "PASS: staged install, play and uninstall"
  exit 0
fi

# The package.
cmake --build "$build" --target package >"$shots/package_build.log" 2>&1 ||
  fail "building the package failed: $(tail -5 "$shots/package_build.log")"
deb=$build/vellicor_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no package $deb"
echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/man/man6/vellicor.6.gz | zcat |
  grep -q '^\.I /usr/lib/games/vellicor/help/index.html$' || fail "the package's man page does not name /usr"
for tool in lintian desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || continue
  case $tool in
    lintian) out=$(lintian "$deb" 2>&1 | grep -v 'running with root'); bad=$(grep '^E:' <<<"$out") ;;
    desktop-file-validate) out=$(desktop-file-validate "$source_dir/packaging/vellicor.desktop" 2>&1); bad=$out ;;
    appstreamcli) out=$(appstreamcli validate --no-net "$build/packaging/vellicor.metainfo.xml" 2>&1)
                  bad=$(grep '^E:' <<<"$out") ;;
  esac
  [[ -z $bad ]] || fail "$tool reports errors: $out"
  echo "$tool: ${out:-clean}"
done

apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -q "$@"; }
removed=0
cleanup() { (( removed )) || apt_get purge vellicor >/dev/null 2>&1; }
trap cleanup EXIT
apt_get install "$deb" >"$shots/package_install.log" 2>&1 ||
  fail "apt-get install failed: $(tail -5 "$shots/package_install.log")"
files=$(dpkg -L vellicor)
# A player's PATH holds the games folder.
export PATH=$PATH:/usr/games
[[ $(command -v vellicor) == /usr/games/vellicor ]] || fail "vellicor is not on the PATH: $(command -v vellicor)"
[[ $(vellicor --version) == "Vellicor $version" ]] || fail "--version: $(vellicor --version)"
(cd / && play vellicor)
apt_get purge vellicor >"$shots/package_remove.log" 2>&1 || fail "apt-get purge failed"
removed=1
left=$(while IFS= read -r f; do [[ -f $f || -L $f ]] && echo "$f"; done <<<"$files")
[[ -z $left ]] || fail "left after the removal: $left"
[[ -e /usr/lib/games/vellicor || -e /usr/share/doc/vellicor ]] && fail "the package's folders are left"
echo "PASS: package built, installed, played from the PATH and removed without a trace"
