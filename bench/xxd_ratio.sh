#!/usr/bin/env bash
# Sets our dump rendering and parsing beside xxd and xxd -r on the same bytes (1 MiB of random bytes
# and of Shift-JIS text) and prints the speed ratios. Both sides are the best of several runs: xxd's
# of the whole program (start included) writing to /dev/null, ours of the benchmarks' repetitions.
# Usage: bench/xxd_ratio.sh [BUILD_DIR]   (default: build)
set -euo pipefail

build=${1:-build}
runs=11
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$build/bench/bench_data" "$tmp"
"$build/bench/bench_store" --benchmark_filter='^BM_Dump' --benchmark_repetitions=$runs \
  --benchmark_format=csv 2>/dev/null >"$tmp/ours.csv"

# The best wall time of $runs runs of a command, in milliseconds.
best_ms() {
  local best=""
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    local t=$(( end - start ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.2f", ns / 1e6 }'
}

# Our best time in milliseconds of one benchmark.
ours_ms() {
  awk -F, -v name="\"$1\"" '$1 == name && (best == "" || $3 < best) { best = $3 } END { printf "%.2f", best }' \
    "$tmp/ours.csv"
}

dump() { xxd "$1" >/dev/null; }
undump() { xxd -r "$1" >/dev/null; }

printf '%-9s %10s %10s %7s   %10s %10s %7s\n' input "xxd ms" "ours ms" ratio "xxd -r ms" "ours ms" ratio
for kind in Random ShiftJis; do
  file=$tmp/$kind.bin
  [ -e "$file" ] || file=$tmp/$kind.txt
  xxd "$file" >"$tmp/$kind.hex"
  xxd -r "$tmp/$kind.hex" | cmp -s - "$file" || { echo "xxd -r did not give $kind back" >&2; exit 1; }
  xd=$(best_ms dump "$file")
  xr=$(best_ms undump "$tmp/$kind.hex")
  od=$(ours_ms "BM_DumpRender/$kind")
  op=$(ours_ms "BM_DumpParse/$kind")
  awk -v k="$kind" -v xd="$xd" -v od="$od" -v xr="$xr" -v op="$op" \
    'BEGIN { printf "%-9s %10.2f %10.2f %6.1fx   %10.2f %10.2f %6.1fx\n", k, xd, od, xd / od, xr, op, xr / op }'
done
echo "targets: dump rendering >= 5x xxd, dump parsing >= 10x xxd -r"
