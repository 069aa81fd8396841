#!/usr/bin/env bash
# The NIC load against dd on the test LAN: one station host reads a file the
# file server holds, over its mount (sshfs, or the file system that
# TESSARON_LAN_FS names), with the load and with dd
# iflag=direct; prints the rates and ratios at 4096 and 65532 bytes. Two
# files: the program's own (what stations read, rewound every few MB) and
# one of 1 GiB, which neither reader gets to the end of. Many short rounds:
# the machine is shared, and pairs measured close together drift least.
# Usage: bench/lan_nic.sh [seconds [rounds]]   (root; build first with
# tools/build release and tools/build bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-2}
rounds=${2:-15}
bench="$root/build/bench/bench/lan_nic_bench"
[ -x "$bench" ] || { echo "no $bench: run tools/build bench" >&2; exit 2; }
[ -x "$root/build/release/tessaron" ] || { echo "no release binary: run tools/build release" >&2; exit 2; }
source "$root/tests/lan/lib.sh" "$root/build/release/tessaron"
make_lan 1
head -c 1G /dev/zero >"$shared/load.bin"
for file in tessaron load.bin; do
  on_host 1 "$bench" "$(host_mount 1)/$file" "$seconds" "$rounds" 2>"$work/messages"
done
