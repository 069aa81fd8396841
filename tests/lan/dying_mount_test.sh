# A station whose sshfs mount dies during a coordinated NIC test: its load
# reports the failed read, the other three finish and are collected, exactly
# their records; once the host mounts the server again, the next test
# collects all four.
source "$(dirname "$0")/lib.sh"
make_lan 4
write_parameters variance_sec=5
stations=(001 002 003 004)
start_stations_on_hosts "${stations[@]}"
expect_start_screens "${stations[@]}"

use_station 001
leave_wait_mode
start_coordinated_test n "host 3 loses the server"
use_station 003
expect_at 39 19 "NIC Throughput Test"
sleep 2
kill_host_mount 3
expect_at 9 9 "NIC read failed"

# The others' test completes without station 003, which the coordinator
# names as expected without a record.
poll_seconds=150
use_station 001
expect_at 9 9 "Warning: no result from 1 of 4 expected stations:"
expect_at 9 10 "003"
keys Enter
wait_until "the coordinator has collected the others' results" collected
expect_at 61 19 "Done"
records() { sed -n "$1p" "$common/raw.dat" | cut -f1 | tr '\n' ' '; }
[ "$(wc -l <"$common/raw.dat")" = 23 ] || fail "not exactly three records: $(cat -A "$common/raw.dat")"
[ "$(records '21,$')" = "001 002 004 " ] || fail "records of the first test: $(records '21,$')"
[ ! -e "$common/yxzvq003.x\$x" ] || fail "station 003 wrote a result without its server"

# Host 3 mounts the server anew. Station 003 finds it by the path it started
# in once its operator has read the load's message, and waits for the next test.
remount_host 3
use_station 003
keys Enter
expect_at 61 19 "Waiting..."
wait_until "station 003's presence file is back" test -e "$common/.tessaron-present.003"

write_parameters test_length_min=0 variance_sec=5
use_station 001
start_coordinated_test n "host 3 is back"
all_four() { [ ! -e "$common/fileopt.sem" ] && [ "$(wc -l <"$common/raw.dat")" = 47 ]; }
wait_until "the next test is collected with four records" all_four
[ "$(records '44,$')" = "001 002 003 004 " ] || fail "records of the next test: $(records '44,$')"
echo PASS
