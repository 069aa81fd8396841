#!/usr/bin/env bash
# The NIC load against dd and the I/O load against fio on each file system
# the test LAN brings up (bench/lan_nic.sh and bench/lan_io.sh with
# TESSARON_LAN_FS set to each): one LAN per file system and benchmark, each
# printing its rates and ratios with their spread over the rounds.
# Usage: bench/lan_file_systems.sh [seconds [rounds [file system...]]]
#   (root; build first with tools/build release and tools/build bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-2}
rounds=${2:-9}
shift $(($# < 2 ? $# : 2))
file_systems=("$@")
[ ${#file_systems[@]} -gt 0 ] || file_systems=(sshfs glusterfs moosefs cephfs)
status=0
for fs in "${file_systems[@]}"; do
  echo "== $fs"
  TESSARON_LAN_FS=$fs "$root/bench/lan_nic.sh" "$seconds" "$rounds" || status=$?
  TESSARON_LAN_FS=$fs "$root/bench/lan_io.sh" "$seconds" || status=$?
done
exit "$status"
