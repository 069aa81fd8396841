#!/usr/bin/env bash
# One size of the scale benchmark (bench/lan_scale.sh runs it for each N):
# N stations, each on its own host over sshfs; the waiting stations' processor
# share and the packets they send the server while they poll, then one
# coordinated NIC test from station 1's menus: whether every record was
# collected and the coordinator's time. Prints one row of the table.
# Usage: bench/lan_scale_run.sh N [sample seconds [binary]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
stations=$1
sample=${2:-20}
source "$root/tests/lan/lib.sh" "${3:-$root/build/release/tessaron}"
poll_seconds=300
make_lan "$stations"
write_parameters test_length_min=0 variance_sec=10

station_id() { printf 'S%02X' "$1"; }
for n in $(seq "$stations"); do start_station_on "$n" "$(station_id "$n")"; done
for n in $(seq "$stations"); do
  use_station "$(station_id "$n")"
  expect_at 61 19 "Waiting..."
done

# tx_of n: packets and bytes host n has sent so far.
tx_of() { on_host "$1" cat /sys/class/net/eth0/statistics/tx_packets /sys/class/net/eth0/statistics/tx_bytes | paste -sd' '; }
waiting=$((stations - 1))
cpu="-" packets="-" bytes="-"
if [ "$waiting" -gt 0 ]; then
  declare -A pid_of tx_before
  for n in $(seq 2 "$stations"); do
    use_station "$(station_id "$n")"
    pid_of[$n]=$(station_pid)
  done
  ticks() {
    local n total=0
    for n in $(seq 2 "$stations"); do total=$((total + $(cpu_ticks "${pid_of[$n]}"))); done
    echo "$total"
  }
  cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
  for n in $(seq 2 "$stations"); do tx_before[$n]=$(tx_of "$n"); done
  ticks_before=$(ticks)
  sleep "$sample"
  ticks_after=$(ticks)
  sent_packets=0 sent_bytes=0
  for n in $(seq 2 "$stations"); do
    read -r p0 b0 <<<"${tx_before[$n]}"
    read -r p1 b1 <<<"$(tx_of "$n")"
    sent_packets=$((sent_packets + p1 - p0))
    sent_bytes=$((sent_bytes + b1 - b0))
  done
  read -r cpu packets bytes < <(awk -v t="$((ticks_after - ticks_before))" -v hz="$(getconf CLK_TCK)" -v s="$sample" \
    -v w="$waiting" -v p="$sent_packets" -v b="$sent_bytes" \
    'BEGIN { printf "%.3f %.1f %.0f\n", 100 * t / hz / s / w, p / s / w, b / s / w }')
fi

use_station "$(station_id 1)"
leave_wait_mode
keys M-p n
expect_at 34 7 "Test Comment"
keys -l "Scale $stations"
started=$(date +%s.%N)
keys Enter Enter
collected() { [ ! -e "$common/fileopt.sem" ] && [ -s "$common/raw.dat" ]; }
wait_until "the coordinator has collected the results" collected
ended=$(date +%s.%N)
records=$(($(wc -l <"$common/raw.dat") - 20))
all="no"
[ "$records" = "$stations" ] && all="yes"
printf '%5d  %-9s %4d/%-4d %10.1f  %9s  %9s  %9s\n' "$stations" "$all" "$records" "$stations" \
  "$(awk -v a="$started" -v b="$ended" 'BEGIN { print b - a }')" "$cpu" "$packets" "$bytes"
