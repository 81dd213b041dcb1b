#!/usr/bin/env bash
# Times the program's real window beside FeatherPad (a Qt editor in Debian) on an X display: from the
# start of the process to its painted window, and from a typed key to the window's changed pixels,
# on 1 MiB of Japanese prose and of kanji from the whole code page (Shift-JIS for us, the same text
# in UTF-8 for FeatherPad). Run it under Xvfb, e.g. DISPLAY=:NN after `Xvfb :NN -screen 0 1280x1024x24 &`.
# FeatherPad is installed when it is missing.
# Usage: bench/window_ratio.sh [BUILD_DIR]   (default: build; RUNS=n sets the runs, else 11)
set -euo pipefail

build=${1:-build}
runs=${RUNS:-11}
ours=$build/app/tandrel
watch=$build/bench/window_watch
for f in "$ours" "$watch" "$build/bench/bench_editor"; do
  [ -x "$f" ] || { echo "$f is missing: build tandrel, window_watch (it needs libxdamage-dev and libxtst-dev) and bench_editor first" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set: run under Xvfb" >&2; exit 1; }
if ! command -v featherpad >/dev/null; then
  as_root=(); [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends featherpad
fi
command -v iconv >/dev/null || { echo "iconv is missing" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-7s %24s %24s %7s\n' text "ours ms" "FeatherPad ms" ratio
for kind in prose kanji; do
  "$build/bench/bench_editor" --write-text "$kind" "$tmp/$kind.txt" 2>/dev/null
  iconv -f CP932 -t UTF-8 "$tmp/$kind.txt" >"$tmp/$kind.utf8.txt"
  # What each window shows when it is done, then runs that alternate, ours first.
  "$watch" reference "$tmp/ours.ref" -- "$ours" "$tmp/$kind.txt" 2>/dev/null
  "$watch" reference "$tmp/peer.ref" -- featherpad "$tmp/$kind.utf8.txt" 2>/dev/null
  ta=() tb=()
  for _ in $(seq "$runs"); do
    ta+=("$("$watch" painted "$tmp/ours.ref" -- "$ours" "$tmp/$kind.txt" 2>/dev/null)")
    tb+=("$("$watch" painted "$tmp/peer.ref" -- featherpad "$tmp/$kind.utf8.txt" 2>/dev/null)")
  done
  a=$(printf '%s\n' "${ta[@]}" | median) b=$(printf '%s\n' "${tb[@]}" | median)
  awk -v k="$kind" -v a="$a" -v b="$b" 'BEGIN { printf "%-7s %24.1f %24.1f %6.2fx   start to painted window\n", k, a, b, b / a }'
  a=$("$watch" keys 41 -- "$ours" "$tmp/$kind.txt" 2>/dev/null)
  b=$("$watch" keys 41 -- featherpad "$tmp/$kind.utf8.txt" 2>/dev/null)
  awk -v k="$kind" -v a="$a" -v b="$b" 'BEGIN { printf "%-7s %24.2f %24.2f %6.2fx   key at the end to changed pixels (median of 41)\n", k, a, b, b / a }'
done
echo "ratio: FeatherPad's time over ours (above 1: ours is faster)."
