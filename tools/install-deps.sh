#!/usr/bin/env bash
# Installs the Debian packages of the named groups (build, run, test) that are
# missing, as listed in deps/debian-packages.txt. Uses sudo when not root.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
list="$here/deps/debian-packages.txt"
wanted=()
for group in "$@"; do
  line=$(grep -E "^${group}:" "$list" || true)
  if [ -z "$line" ]; then
    echo "install-deps: no package group '$group' in $list" >&2
    exit 2
  fi
  read -r -a pkgs <<<"${line#*:}"
  wanted+=("${pkgs[@]}")
done
missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
