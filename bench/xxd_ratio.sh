#!/usr/bin/env bash
# Times our dump rendering and parsing beside xxd and xxd -r as whole processes on the same files:
# random bytes and Shift-JIS text of 4, 16 and 64 MiB. Each side is one program that reads the file,
# does the work and writes the result to /dev/null: xxd FILE against tools/tandrel_dump FILE, and
# xxd -r on xxd's dump against tandrel_dump -r on ours. The runs alternate between the two programs,
# and each figure is the median wall time of its runs, taken in the shell without forking a timer.
# Usage: bench/xxd_ratio.sh [BUILD_DIR]   (default: build; RUNS=n sets the runs per size, else
#        21 at 4 MiB, 7 at 16 MiB and 5 at 64 MiB)
set -euo pipefail

build=${1:-build}
ours=$build/tools/tandrel_dump
for f in "$ours" "$build/bench/bench_data"; do
  [ -x "$f" ] || { echo "$f is missing: build the targets tandrel_dump and bench_data first" >&2; exit 1; }
done
command -v xxd >/dev/null || { echo "xxd is missing (Debian package xxd)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sizes=(4 16 64)
"$build/bench/bench_data" "$tmp" "${sizes[@]}"

# The wall time of one run of a command with its output thrown away, in microseconds.
run_us() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  echo $(( ${end/./} - ${start/./} ))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs two commands in turn, A B A B ..., and prints their median times in milliseconds. The
# commands are given as two words naming shell functions of one file argument.
compare() {
  local runs=$1 a=$2 b=$3 file_a=$4 file_b=$5
  local ta=() tb=()
  "$a" "$file_a" >/dev/null; "$b" "$file_b" >/dev/null  # one warm-up run each
  for _ in $(seq "$runs"); do
    ta+=("$(run_us "$a" "$file_a")")
    tb+=("$(run_us "$b" "$file_b")")
  done
  printf '%s\n' "${ta[@]}" | median
  printf '%s\n' "${tb[@]}" | median
}

xxd_dump() { xxd "$1"; }
xxd_undump() { xxd -r "$1"; }
our_dump() { "$ours" "$1"; }
our_undump() { "$ours" -r "$1"; }

echo "Whole processes, median wall time of alternating runs, output to /dev/null."
echo "The formats differ: xxd writes 68-character lines (address, 8 groups of 4 digits, 16 characters,"
echo "LF); ours writes 78 (address, 16 pairs with a \"-\" in the middle, a Shift-JIS character column"
echo "with its own byte classes, CR LF). The work is the same: every byte becomes two digits and a"
echo "character, and the parse reads the digits back."
printf '%-13s %5s %10s %10s %7s   %10s %10s %7s %11s\n' input runs "xxd ms" "ours ms" ratio "xxd -r ms" "ours ms" ratio "-r peak MiB"
for size in "${sizes[@]}"; do
  if [ -n "${RUNS:-}" ]; then runs=$RUNS
  elif [ "$size" -le 4 ]; then runs=21
  elif [ "$size" -le 16 ]; then runs=7
  else runs=5
  fi
  for kind in Random ShiftJis; do
    file=$tmp/$kind$size.bin
    [ -e "$file" ] || file=$tmp/$kind$size.txt
    xxd "$file" >"$tmp/xxd.hex"
    "$ours" "$file" >"$tmp/ours.dump"
    xxd -r "$tmp/xxd.hex" | cmp -s - "$file" || { echo "xxd -r did not give $kind$size back" >&2; exit 1; }
    "$ours" -r "$tmp/ours.dump" | cmp -s - "$file" || { echo "tandrel_dump -r did not give $kind$size back" >&2; exit 1; }
    read -r xd od < <(compare "$runs" xxd_dump our_dump "$file" "$file" | paste -sd' ')
    read -r xr op < <(compare "$runs" xxd_undump our_undump "$tmp/xxd.hex" "$tmp/ours.dump" | paste -sd' ')
    # The parse's peak resident memory in KiB, where GNU time is there to tell it (Debian package time).
    peak=0
    if [ -x /usr/bin/time ]; then peak=$(/usr/bin/time -f %M "$ours" -r "$tmp/ours.dump" 2>&1 >/dev/null | tail -1); fi
    awk -v k="$kind ${size}M" -v n="$runs" -v xd="$xd" -v od="$od" -v xr="$xr" -v op="$op" -v pk="$peak" \
      'BEGIN { printf "%-13s %5d %10.1f %10.1f %6.1fx   %10.1f %10.1f %6.1fx %11s\n", k, n, xd / 1e3, od / 1e3, xd / od, xr / 1e3, op / 1e3, xr / op, (pk > 0 ? sprintf("%.1f", pk / 1024) : "-") }'
    rm -f "$tmp/xxd.hex" "$tmp/ours.dump"
  done
done
echo "ratio: xxd's time over ours (above 1: ours is faster). Aim: the dump at least 5x xxd, the parse at least 6x"
echo "with its peak memory under twice the size of the bytes it gives back."
