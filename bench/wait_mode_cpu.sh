#!/usr/bin/env bash
# A station in wait mode: the processor time it uses while polling the common
# path every 300 ms, as a share of one processor, with the common path empty
# and with 100,000 other files in it. For comparison, the reference: a shell
# loop that lists the same directory in full every 300 ms (ls -f), which is
# what a poll that reads the whole directory costs.
# Usage: bench/wait_mode_cpu.sh [seconds [binary]]   (default 30 s and
# build/release/tessaron; build it with tools/build release). Starts one
# station in tmux (80 x 25), samples /proc/<pid>/stat once its waiting window
# shows, and prints each share with its ratio to the target of under 1 %.
set -euo pipefail
seconds=${1:-30}
files=100000
source "$(dirname "$0")/lib.sh" "${2:-}"

start_station
expect_start_screen
report_cpu_share "wait mode processor share, empty common path" "$seconds"

python3 -c 'import os, sys
for i in range(int(sys.argv[2])): open(os.path.join(sys.argv[1], "f%06d.dat" % i), "w").close()' "$common" "$files"
# The directory settles: its time is more than two seconds old at the next read.
sleep 4
report_cpu_share "wait mode processor share, $files files in the common path" "$seconds"

# all_ticks pid: the process's time and that of its children that ended.
all_ticks() { awk '{print $14 + $15 + $16 + $17}' "/proc/$1/stat"; }
(while :; do ls -f "$common" >/dev/null; sleep 0.3; done) &
reference=$!
start=$(all_ticks "$reference")
sleep "$seconds"
end=$(all_ticks "$reference")
kill "$reference"
awk -v used="$((end - start))" -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v n="$files" 'BEGIN {
  cpu = 100 * used / hz / s
  printf "reference, ls -f of %d files every 300 ms: %.3f %% of one processor over %d s (%d ticks)\n", n, cpu, s, used
}'
