#!/usr/bin/env bash
# The idle program at the main menu on the pixel display, under Xvfb: its
# processor share and resident memory beside the terminal's (bench/idle_screen.sh).
# Usage: bench/idle_pixel_screen.sh [binary]   (default: build/release/tessaron)
set -euo pipefail
export TESSARON_E2E_DISPLAY=pixel
source "$(dirname "$0")/lib.sh" "${1:-}"
seconds=10

start_station
leave_wait_mode
report_cpu_share "idle processor share, pixel display" "$seconds"
rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$(station_pid)/status")
awk -v rss="$rss_kb" 'BEGIN {
  mib = rss / 1024
  printf "resident memory, pixel display: %.1f MiB (terminal target < 16 MiB, ratio %.3f)\n", mib, mib / 16
}'
