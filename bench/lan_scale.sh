#!/usr/bin/env bash
# Scale: 1, 16, 64 and 128 stations (or the sizes given), each on its own host
# of the test LAN over sshfs, one coordinated NIC test (length 0, variance
# 10 s) at each size. Per size: whether every record was collected, the
# coordinator's time from the comment's Ok to the end of its collection, the
# mean processor share of a waiting station and the packets and bytes a
# waiting station sends the server per second while it polls.
# With --compare BINARY each size runs a second time with that binary (for
# example a build of a commit before a change), and each row names its binary:
# what the change costs the server. The ratio column is this build's packets
# and bytes per second over the other's.
# Usage: bench/lan_scale.sh [--compare BINARY] [N...]   (root; build first with tools/build release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
release="$root/build/release/tessaron"
[ -x "$release" ] || { echo "no release binary: run tools/build release" >&2; exit 2; }
other=""
if [ "${1:-}" = --compare ]; then
  other=$2
  shift 2
  [ -x "$other" ] || { echo "no binary $other to compare with" >&2; exit 2; }
fi
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 16 64 128)
row() { bash "$root/bench/lan_scale_run.sh" "$1" 20 "$2" | tail -n 1; }
if [ -z "$other" ]; then
  printf '%5s  %-9s %9s %10s  %9s  %9s  %9s\n' "N" "all" "records" "coord s" "cpu %" "pkt/s" "B/s"
  for n in "${sizes[@]}"; do row "$n" "$release"; done
  exit 0
fi
printf '%-8s %5s  %-9s %9s %10s  %9s  %9s  %9s  %s\n' "binary" "N" "all" "records" "coord s" "cpu %" "pkt/s" "B/s" \
  "ratio pkt/s, B/s"
for n in "${sizes[@]}"; do
  this=$(row "$n" "$release")
  that=$(row "$n" "$other")
  ratios=$(awk -v a="$this" -v b="$that" 'BEGIN {
    split(a, x); split(b, y); n = length(x)
    if (y[n - 1] + 0 > 0 && y[n] + 0 > 0) printf "%.2f, %.2f", x[n - 1] / y[n - 1], x[n] / y[n]; else print "-" }')
  printf '%-8s %s\n' "this" "$this"
  printf '%-8s %s  %s\n' "other" "$that" "$ratios"
done
