#!/usr/bin/env bash
# The idle program at the main menu: processor share and resident memory.
# Usage: bench/idle_screen.sh [binary]   (default: build/release/tessaron;
# build it with tools/build release). Starts one station in tmux (80 x 25),
# leaves wait mode, samples /proc/<pid>/stat and status over 10 s, and prints
# the figures with their ratio to the targets: under 1 % of a processor and
# under 16 MiB resident.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "${1:-}"
seconds=10

start_station
leave_wait_mode
report_cpu_share "idle processor share" "$seconds"
report_resident_memory "resident memory" 16
