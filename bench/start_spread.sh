#!/usr/bin/env bash
# Start spread: how far apart the stations' loads start, observed from
# outside the program (bench/start_sampler.cpp reads each station process's
# read counter every 0.5 ms). Five coordinated NIC tests (length 0) with 16
# stations, each on its own host of the test LAN over sshfs, one of them
# under faketime with its clock 3.7 s ahead (its file stamps left true, as
# a station with a wrong clock sees them); then five with 16 stations on one
# local common path. Targets: at most 20 ms over sshfs, 5 ms locally.
# Usage: bench/start_spread.sh [stations [tests]]   (root; build first with
# tools/build release and tools/build bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
stations=${1:-16}
tests=${2:-5}
sampler="$root/build/bench/bench/start_sampler"
[ -x "$sampler" ] || { echo "no $sampler: run tools/build bench" >&2; exit 2; }
faketime_library=/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1
[ -e "$faketime_library" ] || { echo "no $faketime_library: run tools/install-deps" >&2; exit 2; }
source "$root/tests/lan/lib.sh" "$root/build/release/tessaron"
poll_seconds=120
write_parameters test_length_min=0 variance_sec=3

station_id() { printf 'S%02X' "$1"; }

# run_tests where coordinator id...: the coordinator starts the tests from
# its menus while the sampler watches every station's process.
run_tests() {
  local where=$1 coordinator=$2 pids=() id test
  shift 2
  for id in "$@"; do
    use_station "$id"
    expect_at 61 19 "Waiting..."
    pids+=("$(station_pid)")
  done
  # Stations that have waited a while, as on a LAN whose stations are started before the tests.
  sleep "${settle_seconds:-30}"
  "$sampler" "$common" nttest.sem 4096 "$tests" "${pids[@]}" >"$work/sampled" &
  local watcher=$!
  use_station "$coordinator"
  leave_wait_mode
  for test in $(seq "$tests"); do
    rm -f "$common/raw.dat"
    start_coordinated_test n
    wait_until "test $test has been collected" collected
    expect_at 61 19 "Done"
  done
  wait "$watcher" || true
  echo "$where, $# stations, $tests tests:"
  sed 's/^/  /' "$work/sampled"
  # What the stations themselves saw: each one's start less the instant, by its estimate of the server's clock.
  awk -F'\t' '/^@@@/ { if (line) print line; line = "  offsets seen by the stations (ms):"; next }
    { for (i = 2; i <= NF; i++) if ($i ~ /^offset=/) { sub(/^offset=/, "", $i); line = line sprintf(" %.1f", $i * 1000) } }
    END { if (line) print line }' "$common/raw.dat.runs"
  rm -f "$common/raw.dat.runs"
  grep -q '^spread over' "$work/sampled" || return 1
}

# The test LAN, the last host's station under faketime.
make_lan "$stations"
ids=()
for n in $(seq "$stations"); do
  id=$(station_id "$n")
  ids+=("$id")
  # The library itself, not the faketime command, which would stand between the shell and the station.
  [ "$n" = "$stations" ] && station_prefix="env LD_PRELOAD=$faketime_library FAKETIME=+3.7 NO_FAKE_STAT=1"
  start_station_on "$n" "$id"
  station_prefix=""
done
echo "Station ${ids[-1]} runs under faketime, its clock 3.7 s ahead; target 20 ms over sshfs, 5 ms locally"
run_tests "sshfs (test LAN)" "${ids[0]}" "${ids[@]}"
end_stations

# The same on one local common path.
rm -f "$common"/raw.dat*
local_ids=()
for n in $(seq "$stations"); do
  id=$(printf 'L%02X' "$n")
  local_ids+=("$id")
  start_station "$id"
done
run_tests "local common path" "${local_ids[0]}" "${local_ids[@]}"
