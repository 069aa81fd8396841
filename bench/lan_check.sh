#!/usr/bin/env bash
# How long tessaron --check takes on the test LAN: on one station host
# alone, and on three at once (--stations 3), each from its start to its
# verdict, on the file system TESSARON_LAN_FS names (sshfs by default), or
# on each of those named, one LAN each; the median, the fastest and the
# slowest over the rounds, and the verdicts. Most of a check is its
# timetable (the waits for the server's clock and the race's rounds).
# Usage: bench/lan_check.sh [rounds [file system...]]
#   (root; TESSARON_BINARY, or build/release/tessaron from tools/build release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
if [ $# -gt 1 ]; then
  shift
  status=0
  for fs in "$@"; do
    echo "== $fs"
    TESSARON_LAN_FS=$fs "$0" "$rounds" || status=$?
  done
  exit "$status"
fi
binary=${TESSARON_BINARY:-$root/build/release/tessaron}
[ -x "$binary" ] || { echo "no $binary: run tools/build release" >&2; exit 2; }
source "$root/tests/lan/lib.sh" "$binary"
hosts=3
make_lan "$hosts"

# checks n: the check on hosts 1 to n at once; its seconds, and each verdict.
checks() {
  local n=$1 host started pids=()
  started=$(date +%s%N)
  for host in $(seq "$n"); do
    on_host "$host" sh -c "cd $(host_mount "$host") && $binary --check --stations $n" >"$work/check.$host" 2>&1 &
    pids+=($!)
  done
  wait "${pids[@]}" || true
  awk -v ns=$(($(date +%s%N) - started)) 'BEGIN { printf "%.2f", ns / 1e9 }'
  for host in $(seq "$n"); do printf ' %s' "$(tail -n 1 "$work/check.$host" | tr ' ' _)"; done
  echo
}

summary() {
  sort -n | awk -v what="$1" '{ s[NR] = $1; for (i = 2; i <= NF; i++) v = v " " $i } END {
    printf "%s: median %.2f s (fastest %.2f, slowest %.2f) over %d rounds; verdicts:%s\n",
      what, s[int((NR + 1) / 2)], s[1], s[NR], NR, v }'
}

for n in 1 "$hosts"; do
  for round in $(seq "$rounds"); do checks "$n"; done | summary "$fs_label, $n station(s)"
done
