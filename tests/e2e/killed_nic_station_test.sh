# A station switched off (SIGKILL) in the middle of a one-minute NIC test:
# the coordinator still finishes, raw.dat holds a well-formed section with
# the other stations' records, and the statistics count those stations.
source "$(dirname "$0")/lib.sh"
poll_seconds=120  # the test runs a minute
write_parameters variance_sec=3
coordinator=C03
for id in 001 002 "$coordinator"; do start_station "$id"; done
expect_start_screens 001 002 "$coordinator"

use_station "$coordinator"
leave_wait_mode
start_coordinated_test n
use_station 002
expect_at 61 19 "Running"
sleep 5
kill -KILL "$(station_pid)"
wait_until "station 002 has gone" has_ended
[ ! -e "$common/yxzvq002.x\$x" ] || fail "the killed station wrote a capture record"

use_station "$coordinator"
# The coordinator names the station it expected and got no record from.
expect_at 9 9 "Warning: no result from 1 of 3 expected stations:"
expect_at 9 10 "002"
keys Enter
wait_until "the coordinator has collected the results" collected
expect_at 61 19 "Done"
raw="$common/raw.dat"
expect_section "$raw" "NIC Throughput" 001 "$coordinator"
[ -z "$(find "$common" -iname 'yxzvq*' -o -iname '*.sem')" ] || fail "files left: $(ls "$common")"

keys M-f s
expect_at 32 7 "Final Statistics"
expect_at 9 9 "Test Stations = 2 "
keys Enter
use_station 001
expect_at 61 19 "Waiting..."
echo PASS
