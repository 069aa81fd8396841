#!/usr/bin/env bash
# Scale: 1, 16, 64 and 128 stations (or the sizes given), each on its own host
# of the test LAN over sshfs, one coordinated NIC test (length 0, variance
# 10 s) at each size. Per size: whether every record was collected, the
# coordinator's time from the comment's Ok to the end of its collection, the
# mean processor share of a waiting station and the packets and bytes a
# waiting station sends the server per second while it polls.
# Usage: bench/lan_scale.sh [N...]   (root; build first with tools/build release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ -x "$root/build/release/tessaron" ] || { echo "no release binary: run tools/build release" >&2; exit 2; }
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 16 64 128)
printf '%5s  %-9s %9s %10s  %9s  %9s  %9s\n' "N" "all" "records" "coord s" "cpu %" "pkt/s" "B/s"
for n in "${sizes[@]}"; do bash "$root/bench/lan_scale_run.sh" "$n" | tail -n 1; done
