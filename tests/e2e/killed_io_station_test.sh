# Stations switched off (SIGKILL) during an I/O test. One killed in the main
# phase: the coordinator still finishes and raw.dat holds a well-formed
# section with the other stations' records. One killed while building its
# test file: the counts never balance, Esc ends the coordinator's wait and
# takes the no-go path, and the other station goes back to polling, its
# test file deleted.
source "$(dirname "$0")/lib.sh"
poll_seconds=120  # two 20-second settling checks, then a minute's test
io_parameters() { write_parameters io_file_size_kb="$1" io_block_size=4096 sequential=0 variance_sec=3; }
io_parameters 64
coordinator=C03
for id in 001 002 "$coordinator"; do start_station "$id"; done
expect_start_screens 001 002 "$coordinator"

use_station "$coordinator"
leave_wait_mode
start_coordinated_test i
wait_until "the go" test -e "$common/iot_yes.sem"
sleep 5
use_station 002
kill -KILL "$(station_pid)"
wait_until "station 002 has gone" has_ended

use_station "$coordinator"
# The coordinator names the station it expected and got no record from.
expect_at 9 9 "Warning: no result from 1 of 3 expected stations:"
expect_at 9 10 "002"
keys Enter
wait_until "the coordinator has collected the results" collected
expect_at 61 19 "Done"
raw="$common/raw.dat"
expect_section "$raw" "I/O Throughput" 001 "$coordinator"

# A file large enough that the station is still building it when it is
# stopped, the moment its STB shows, and then killed.
io_parameters 262144
tmux -S "$socket" kill-session -t station-002
start_station 002
expect_start_screen
pid=$(station_pid)
use_station "$coordinator"
start_coordinated_test i
for _ in $(seq 6000); do
  [ -e "$common/STB002.SEM" ] && break
  sleep 0.01
done
kill -STOP "$pid"
[ -e "$common/STB002.SEM" ] || fail "station 002 did not begin its test file"
[ ! -e "$common/STS002.SEM" ] || fail "station 002 finished its file before it was stopped"
kill -KILL "$pid"
use_station 002
wait_until "station 002 has gone" has_ended
use_station "$coordinator"
wait_until "the coordinator has built its own file" test -e "$common/STS$coordinator.SEM"
keys Escape
expect_at 9 9 "I/O Throughput test initialization failed"
[ -e "$common/iot_no.sem" ] || fail "no iot_no.sem while the coordinator shows its message"
keys Enter
expect_at 61 19 "Aborted"
[ ! -e "$common/fileopt.sem" ] && [ ! -e "$common/evalopt.sem" ] || fail "the coordinator's locks are left"
[ ! -e "$common/iot$coordinator.x\$x" ] || fail "the coordinator kept its test file"
[ "$(wc -l <"$raw")" = 22 ] || fail "an aborted test changed raw.dat: $(cat -A "$raw")"
use_station 001
expect_at 61 19 "Waiting..."
[ ! -e "$common/iot001.x\$x" ] || fail "station 001 kept a test file for a test that will not run"
echo PASS
