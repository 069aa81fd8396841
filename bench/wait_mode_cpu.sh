#!/usr/bin/env bash
# A station in wait mode: the processor time it uses while polling the common
# path every 300 ms, as a share of one processor.
# Usage: bench/wait_mode_cpu.sh [seconds [binary]]   (default 30 s and
# build/release/tessaron; build it with tools/build release). Starts one
# station in tmux (80 x 25), samples /proc/<pid>/stat once its waiting window
# shows, and prints the share with its ratio to the target of under 1 %.
set -euo pipefail
seconds=${1:-30}
source "$(dirname "$0")/lib.sh" "${2:-}"

start_station
expect_start_screen
report_cpu_share "wait mode processor share" "$seconds"
