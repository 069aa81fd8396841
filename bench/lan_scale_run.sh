#!/usr/bin/env bash
# One size of the scale benchmark (bench/lan_scale.sh runs it for each N):
# N stations, each on its own host over sshfs: station 1 on a terminal, the
# others without a screen (--station; on terminals with a binary that has no
# --station). While all of them wait: the file server's processor share (its
# sshd processes, which serve sftp inside), and for a waiting station the
# packets and bytes it sends and receives, its resident memory (and of that
# its own, not shared libraries' pages) and its processor share. Then one
# coordinated NIC test from station 1's menus: whether every record was
# collected, the coordinator's time, and how soon the stations without a
# screen saw the selection. Prints one row of the table.
# Usage: bench/lan_scale_run.sh N [sample seconds [binary]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
stations=$1
sample=${2:-20}
# Making 240 hosts and starting their stations takes minutes.
lan_deadline=3600
source "$root/tests/lan/lib.sh" "${3:-$root/build/release/tessaron}"
poll_seconds=300
make_lan "$stations"
write_parameters test_length_min=0 variance_sec=10
headless=no
if "$binary" --help | grep -q -- --station; then headless=yes; fi

station_id() { printf 'S%02X' "$1"; }
start_station_on 1 "$(station_id 1)"
for n in $(seq 2 "$stations"); do
  if [ "$headless" = yes ]; then
    start_headless_station_on "$n" "$(station_id "$n")"
  else
    start_station_on "$n" "$(station_id "$n")"
  fi
done
# A station in wait mode keeps its presence file.
all_waiting() { [ "$(find "$common" -maxdepth 1 -name '.tessaron-present.*' | wc -l)" -eq "$stations" ]; }
wait_until "every station waits" all_waiting
# Past the start-up's clean-up and first listings.
sleep 5

# cpu_ns pid...: the processor time so far of the processes, in nanoseconds
# (a waiting station uses too little for clock ticks to measure).
cpu_ns() {
  local pid
  for pid in "$@"; do cat "/proc/$pid/schedstat" 2>/dev/null || true; done | awk '{ sum += $1 } END { printf "%.0f\n", sum }'
}
# The file server's processes (sshd: the sftp server runs inside).
server_pids() { ip netns pids "$lan_server"; }
# counters n: packets and bytes host n has sent and received so far.
counters() {
  local d=/sys/class/net/eth0/statistics
  on_host "$1" cat $d/tx_packets $d/rx_packets $d/tx_bytes $d/rx_bytes | paste -sd' '
}
declare -A pid_of before
waiting_hosts=$(seq 2 "$stations")
for n in $waiting_hosts; do
  use_station "$(station_id "$n")"
  pid_of[$n]=$(station_pid)
  before[$n]=$(counters "$n")
done
server_before=$(cpu_ns $(server_pids))
stations_before=$(cpu_ns "${pid_of[@]}")
sleep "$sample"
server_after=$(cpu_ns $(server_pids))
stations_after=$(cpu_ns "${pid_of[@]}")
sums="0 0 0 0"
rss_kb=0
anon_kb=0
for n in $waiting_hosts; do
  sums=$(awk -v a="$sums" -v b="${before[$n]}" -v c="$(counters "$n")" \
    'BEGIN { split(a, s); split(b, x); split(c, y); for (i = 1; i <= 4; i++) printf "%d ", s[i] + y[i] - x[i] }')
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/${pid_of[$n]}/status")
  [ "$rss" -gt "$rss_kb" ] && rss_kb=$rss
  anon=$(awk '/^RssAnon:/ {print $2}' "/proc/${pid_of[$n]}/status")
  [ "$anon" -gt "$anon_kb" ] && anon_kb=$anon
done
waiting_figures=$(awk -v s="$sample" -v n="$stations" -v w="$((stations - 1))" \
  -v server="$((server_after - server_before))" -v own="$((stations_after - stations_before))" \
  -v sums="$sums" -v rss="$rss_kb" -v anon="$anon_kb" 'BEGIN {
    split(sums, x)
    share = 100 * server / 1e9 / s
    printf "%8.2f %8.3f", share, share / n
    if (w == 0) { printf " %7s %7s %8s %8s %7s %8s %7s", "-", "-", "-", "-", "-", "-", "-"; exit }
    printf " %7.1f %7.1f %8.0f %8.0f %7.2f %8.2f %7.3f", x[1] / s / w, x[2] / s / w, x[3] / s / w, x[4] / s / w,
      rss / 1024, anon / 1024, 100 * own / 1e9 / s / w }')

use_station "$(station_id 1)"
leave_wait_mode
keys M-p n
expect_at 34 7 "Test Comment"
keys -l "Scale $stations"
started=$(date +%s.%N)
# The selection's creation by the server's clock, which is this machine's.
(
  for _ in $(seq 30000); do
    if posted=$(stat -c %.3Y "$common/nttest.sem" 2>/dev/null); then
      echo "$posted" >"$work/posted"
      exit
    fi
    sleep 0.01
  done
) &
keys Enter Enter
collected() { [ ! -e "$common/fileopt.sem" ] && [ -s "$common/raw.dat" ]; }
wait_until "the coordinator has collected the results" collected
ended=$(date +%s.%N)
records=$(($(wc -l <"$common/raw.dat") - 20))
all="no"
[ "$records" = "$stations" ] && all="yes"

# How long after the selection's creation each station without a screen
# told that it had seen it: mean and most, in milliseconds.
seen="-"
if [ "$headless" = yes ] && [ "$stations" -gt 1 ] && [ -s "$work/posted" ]; then
  posted=$(cat "$work/posted")
  # Its first line once it has seen a selection: the test field cleared.
  seen=$(for n in $waiting_hosts; do
    cut -d' ' -f1,2,4- "$(host_dir "$n")/stderr" | grep -F 'test " "' | while read -r day time _; do
      date -d "$day $time" +%s.%N
    done | awk -v p="$posted" '$1 >= p - 0.001 { print; exit }'
  done | awk -v p="$posted" '{ d = 1000 * ($1 - p); if (d > max) max = d; sum += d; n++ }
      END { if (n) printf "%.0f/%.0f", sum / n, max; else print "-" }')
fi
printf '%5d %-8s %-3s %4d/%-4d %7.1f %s %9s\n' "$stations" "$([ "$headless" = yes ] && echo headless || echo terminal)" \
  "$all" "$records" "$stations" "$(awk -v a="$started" -v b="$ended" 'BEGIN { print b - a }')" "$waiting_figures" "$seen"
