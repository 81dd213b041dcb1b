#!/usr/bin/env bash
# Installs, from Debian's packages and only when they are missing, the tools for trying the program
# by hand in a real window: a virtual display, key and mouse input, and screenshots.
set -euo pipefail
cd "$(dirname "$0")"
bash setup.sh
packages=(xvfb xauth xdotool x11-apps imagemagick poppler-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
