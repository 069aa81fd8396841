#!/usr/bin/env bash
# The loads against dd and fio from two builds in one run: each benchmark of
# the other build and of this one in turn, their order swapped from run to
# run so that a drift of the machine falls on both. Prints, for each line a
# benchmark gives, the median ratio of either build over the runs with its
# spread, and after over before.
#
#   bench/before_after.sh OTHER_BENCH_BUILD [seconds per measurement, default 1] [runs, default 2] [benchmarks]
#
# Build both with tools/build bench (the other in a worktree of its own, e.g.
# git worktree add --detach /tmp/base main). The benchmarks are loads_bench and
# io_bench unless named ("loads_bench"); io_bench needs root for its FUSE mount.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
before=${1:?usage: bench/before_after.sh OTHER_BENCH_BUILD [seconds] [runs] [benchmarks]}
seconds=${2:-1}
runs=${3:-2}
benches=${4:-loads_bench io_bench}
after=$root/build/bench
for build in "$before" "$after"; do
  for bench in $benches; do
    [ -x "$build/bench/$bench" ] || { echo "no $build/bench/$bench: run tools/build bench there" >&2; exit 2; }
  done
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run_bench label build bench: the benchmark's ratios, as "label<TAB>line<TAB>ratio"; a
# line of what timing costs follows its timed and untimed lines and is named for the timed one.
run_bench() {
  "$2/bench/$3" "$seconds" | awk -v which="$1" '
    / ratio [0-9.]+ \[/ {
      if (!match($0, /: +load /)) match($0, / +load /)
      label = substr($0, 1, RSTART - 1)
      sub(/^ +/, "", label)
      match($0, / ratio [0-9.]+/)
      print which "\t" label "\t" substr($0, RSTART + 7, RLENGTH - 7)
      timed = last
      last = label
      next
    }
    /timed\/untimed [0-9.]+/ {
      match($0, /timed\/untimed [0-9.]+/)
      print which "\t" timed ", timed/untimed\t" substr($0, RSTART + 14, RLENGTH - 14)
    }'
}

echo "before: $before; after: $after; $seconds s a measurement, $runs runs of each"
for run in $(seq 1 "$runs"); do
  for bench in $benches; do
    if [ $((run % 2)) -eq 1 ]; then order="before after"; else order="after before"; fi
    for which in $order; do
      build=$before
      [ "$which" = after ] && build=$after
      echo "run $run: $bench of $which" >&2
      run_bench "$which" "$build" "$bench" >>"$work/ratios"
    done
  done
done

# Per line: median and spread of each build's ratios, and after over before.
awk -F'\t' '
  { key = $2; if (!(key in seen)) { seen[key] = 1; order[++n] = key }
    count[$1, key]++; value[$1, key, count[$1, key]] = $3 }
  function sorted_median(which, key,    i, j, m, t, v) {
    m = count[which, key]
    for (i = 1; i <= m; i++) v[i] = value[which, key, i]
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    low = v[1]; high = v[m]
    return m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
  }
  END {
    printf "%-70s %-22s %-22s %s\n", "ratio to the reference tool", "before [spread]", "after [spread]", "after/before"
    for (k = 1; k <= n; k++) {
      key = order[k]
      b = sorted_median("before", key); bl = low; bh = high
      a = sorted_median("after", key); al = low; ah = high
      printf "%-70s %.3f [%.3f-%.3f]    %.3f [%.3f-%.3f]    %.3f\n", substr(key, 1, 70), b, bl, bh, a, al, ah,
             (b > 0 ? a / b : 0)
    }
  }' "$work/ratios"
