#!/usr/bin/env bash
# The figures of how exact the program is and what its exactness costs,
# for this build beside another (today's main, built in a worktree of its
# own), in one run: what timing each operation costs the I/O load on tmpfs
# (bench/timing_cost.cpp, built against either tree: bench/other_tree), tessaron-report's
# export against an awk pass, then the start spread from outside and each
# station's clock error against its bound (bench/start_spread.sh).
# Medians over the rounds with their ranges.
# Usage: bench/exact.sh OTHER_TREE [rounds, default 7]   (root; build both
# trees first with tools/build release and tools/build bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
other=$(realpath "${1:?usage: bench/exact.sh OTHER_TREE [rounds]}")
rounds=${2:-7}
for tree in "$root" "$other"; do
  [ -x "$tree/build/release/tessaron" ] && [ -d "$tree/build/bench" ] ||
    { echo "no release and bench builds in $tree: run tools/build release and tools/build bench there" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The same measuring source built against the other tree, in a build of its own.
cmake -S "$root/bench/other_tree" -B "$work/other_timing" -DOTHER_TREE="$other" >/dev/null
cmake --build "$work/other_timing" --target timing_cost -j "$(nproc)" >/dev/null
timing_cost_of() { [ "$1" = "$other" ] && echo "$work/other_timing/timing_cost" || echo "$root/build/bench/bench/timing_cost"; }

echo "Timing each operation: random 4 KiB reads on tmpfs, timed and untimed, $rounds rounds, builds alternating"
for round in $(seq "$rounds"); do
  order=("$root" "$other")
  [ $((round % 2)) = 0 ] && order=("$other" "$root")
  for tree in "${order[@]}"; do
    tag=this
    [ "$tree" = "$other" ] && tag=other
    "$(timing_cost_of "$tree")" 2 1 | sed "s/^round 1/$tag/" >>"$work/timing"
  done
done
awk '
  function median(list, n,   i, j, t) { for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (list[j] < list[i]) { t = list[i]; list[i] = list[j]; list[j] = t }
    return list[int((n + 1) / 2)] }
  $2 == "timed" { k = $1; cost[k, ++n[k]] = $7; op[k, n[k]] = $10; implied[k, n[k]] = $10 * $5 / 1e7 }
  $2 == "clock/monotonic" { k = $1; kept[k, ++m[k]] = $3 }
  END {
    for (k in n) {
      lo = 1e9; hi = -1e9; olo = 1e9; ohi = -1e9
      ilo = 1e9; ihi = -1e9
      for (i = 1; i <= n[k]; i++) { c[i] = cost[k, i]; o[i] = op[k, i]; im[i] = implied[k, i]
        if (c[i] < lo) lo = c[i]; if (c[i] > hi) hi = c[i]; if (o[i] < olo) olo = o[i]; if (o[i] > ohi) ohi = o[i]
        if (im[i] < ilo) ilo = im[i]; if (im[i] > ihi) ihi = im[i] }
      klo = 1e9; khi = -1e9
      for (i = 1; i <= m[k]; i++) { if (kept[k, i] < klo) klo = kept[k, i]; if (kept[k, i] > khi) khi = kept[k, i] }
      printf "  %-5s build: timing costs %.2f %% [%.2f-%.2f] of the IOPS measured, %.2f %% [%.2f-%.2f] as one timed operation (%.1f ns [%.1f-%.1f]) of the untimed time per operation; its clock against the monotonic clock %.6f-%.6f\n",
        k, median(c, n[k]), lo, hi, median(im, n[k]), ilo, ihi, median(o, n[k]), olo, ohi, klo, khi
    }
  }' "$work/timing" | sort -r

echo "tessaron-report against awk, $rounds rounds (target under 2 at 100,000 and 1,000,000 records):"
"$root/build/bench/bench/report_bench" "$rounds" "$root/build/bench" "$other/build/bench" | sed 's/^/  /'

bash "$root/bench/start_spread.sh" --base "$other/build/release/tessaron" 16 "$rounds"
