#!/usr/bin/env bash
# Scale: 1, 16, 64, 128 and 240 stations (or the sizes given), each on its
# own host of the test LAN over sshfs: station 1 on a terminal, the others
# without a screen; one coordinated NIC test (length 0, variance 10 s) at
# each size. Per size, while every station waits (see bench/lan_scale_run.sh):
#   server %      the file server's sshd processes, in % of one processor
#   %/station     the same per waiting station
#   sent, recv    packets a second that a waiting station sends and receives
#                 (recv counts every frame on its link, the LAN's broadcasts too)
#   sent B, recv B  the same in bytes
#   RSS MiB       the largest resident memory of a waiting station
#   anon MiB      of that, the station's own memory, not shared libraries' pages
#   cpu %         a waiting station's processor share
# and for the test: whether every record was collected, the coordinator's
# time from the comment's Ok to the end of its collection, and "seen ms":
# how long after the selection was made the stations without a screen said
# they had seen it (mean/most; one poll is 300 ms). Targets: every record
# collected at 240 stations, a waiting station at most 3 MiB resident and
# 0.05 % of a processor.
# With --compare BINARY each size runs a second time with that binary (for
# example a build of a commit before a change, whose stations run on
# terminals when it has no --station); the last column is this build's
# server share per waiting station over the other's.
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
[ ${#sizes[@]} -gt 0 ] || sizes=(1 16 64 128 240)
row() { bash "$root/bench/lan_scale_run.sh" "$1" 30 "$2" | tail -n 1; }
header=$(printf '%5s %-8s %-3s %9s %7s %8s %8s %7s %7s %8s %8s %7s %8s %7s %9s' "N" "stations" "all" "records" \
  "coord s" "server %" "%/station" "sent" "recv" "sent B" "recv B" "RSS MiB" "anon MiB" "cpu %" "seen ms")
if [ -z "$other" ]; then
  echo "$header"
  for n in "${sizes[@]}"; do row "$n" "$release"; done
  exit 0
fi
printf '%-6s %s  %s\n' "binary" "$header" "ratio"
for n in "${sizes[@]}"; do
  this=$(row "$n" "$release")
  that=$(row "$n" "$other")
  ratio=$(awk -v a="$this" -v b="$that" 'BEGIN {
    split(a, x); split(b, y); if (y[7] + 0 > 0) printf "%.2f", x[7] / y[7]; else print "-" }')
  printf '%-6s %s\n' "this" "$this"
  printf '%-6s %s  %s\n' "other" "$that" "$ratio"
done
