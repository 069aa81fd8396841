#!/usr/bin/env bash
# The idle program at the main menu: processor share and resident memory.
# Usage: bench/idle_screen.sh [binary]   (default: build/release/tessaron;
# build it with tools/build release). Starts one station in tmux (80 x 25),
# lets it settle, samples /proc/<pid>/stat and status over 10 s, and prints
# the figures with their ratio to the targets: under 1 % of a processor and
# under 16 MiB resident.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-$root/build/release/tessaron}")
seconds=10
work=$(mktemp -d)
socket="tessaron-bench-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

mkdir -p "$work/common" "$work/c"
printf '%s\r\n' "User Name" "LAN Name" 512 1 1 1 1 4096 1 20 20 . raw.dat batch.dat stat.dat \
  "QX Dezo(tm) Tessaron(tm) Version 2.10" >"$work/common/qxlparms.cfg"
printf '001 MAINGRP\r\n' >"$work/c/ws.id"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work/common" \
  "TESSARON_DRIVE_C=$work/c exec $binary"
sleep 2
pid=$(tmux -L "$socket" display-message -p -t 0 '#{pane_pid}')

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
start=$(ticks)
sleep "$seconds"
end=$(ticks)
rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")

awk -v used="$((end - start))" -v hz="$hz" -v s="$seconds" -v rss="$rss_kb" 'BEGIN {
  cpu = 100 * used / hz / s
  mib = rss / 1024
  printf "idle processor share: %.3f %% of one processor over %d s (target < 1 %%, ratio %.3f)\n", cpu, s, cpu / 1
  printf "resident memory:      %.1f MiB (target < 16 MiB, ratio %.3f)\n", mib, mib / 16
}'
