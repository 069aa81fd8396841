# A coordinator killed during its test stops stamping its locks. A station
# started just after spares the files (they are still fresh) and says so;
# once they have gone stale it clears them, and the station that was waiting
# for the end of the dead test polls again.
source "$(dirname "$0")/lib.sh"
make_lan 3
write_parameters variance_sec=5
start_nic_test_on_two_hosts
use_station A01
kill -KILL "$(station_pid)"

start_station_on 3 C03
expect_at 9 10 "A test started before this station is running."
for file in nttest.sem fileopt.sem evalopt.sem; do
  [ -e "$common/$file" ] || fail "the late station's start-up deleted $file of a test just killed"
done

poll_seconds=200
cleared() { [ -z "$(find "$common" -iname '*.sem')" ]; }
wait_until "the late station clears the dead test's files" cleared
expect_at 9 8 "Waiting for test identification from Coordinator station"
expect_at 9 10 "                                               "
use_station B02
expect_at 61 19 "Waiting..."
echo PASS
