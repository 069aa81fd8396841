#!/usr/bin/env bash
# The I/O load against fio on the test LAN: one station host runs both on
# its mount of the common path (sshfs, or the file system that
# TESSARON_LAN_FS names; bench/io_bench.cpp's
# comparison, pointed at the mount): sequential read, sequential write,
# random read and random read/write 3 at 4096 B, in the I/O mode the load's
# probe chooses there (fio takes the same); prints the rates and ratios.
# Usage: bench/lan_io.sh [seconds]   (root; build first with tools/build bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-3}
bench="$root/build/bench/bench/io_bench"
[ -x "$bench" ] || { echo "no $bench: run tools/build bench" >&2; exit 2; }
source "$root/tests/lan/lib.sh" "$bench"
make_lan 1
on_host 1 "$bench" "$seconds" --in "$(host_mount 1)" "$fs_label (test LAN)"
