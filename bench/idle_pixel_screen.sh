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
report_resident_memory "resident memory, pixel display (terminal target)" 16
