# The common path removed under a coordinator and a waiting station. While
# the coordinator collects a NIC test's records, it tells that the common
# path is not there (not that no station sent a file). While the station
# waits for an I/O test's decision, Esc ends its wait and it tells the same;
# the coordinator's wait for the test files ends on it, and the test is
# aborted with that message. Made again, the common path takes a test.
source "$(dirname "$0")/lib.sh"
write_parameters test_length_min=0 variance_sec=10
cp "$common/qxlparms.cfg" "$work/nic.cfg"
start_station 001
start_station C00
leave_wait_mode
start_coordinated_test n
header_written() { [ -s "$common/raw.dat" ] && [ ! -e "$common/nttest.sem" ]; }
wait_until "the coordinator collects" header_written
rm -rf "$common"
expect_at 9 9 "Common path $common"
expect_at 9 10 "is not there"
keys Enter
expect_at 9 9 "Warning: Not all Test Station statistics gathered"
keys Enter
# Neither expected station's record reached the raw data file.
expect_at 9 9 "Warning: no result from 2 of 2 expected stations:"
expect_at 9 10 "001 C00"
keys Enter
use_station 001
expect_at 9 9 "Common path $common"
expect_at 61 19 "Waiting..."

mkdir "$common"
write_parameters io_file_size_kb=64 io_block_size=4096 test_length_min=0 variance_sec=3
expect_at 37 7 "Waiting"
use_station C00
start_coordinated_test i
wait_until "station 001 waits for the decision" test -e "$common/STS001.SEM"
rm -rf "$common"
use_station 001
expect_at 9 9 "Waiting for all stations to complete"
keys Escape
expect_at 9 9 "Common path $common"
expect_at 61 19 "Waiting..."
use_station C00
expect_at 9 9 "Common path $common"
expect_at 9 10 "is not there"
keys Enter
expect_at 61 19 "Aborted"

mkdir "$common"
cp "$work/nic.cfg" "$common/qxlparms.cfg"
place_program_copy
use_station 001
expect_at 37 7 "Waiting"
use_station C00
start_coordinated_test n
wait_until "the coordinator has collected the results" collected
expect_at 61 19 "Done"
[ "$(sed -n '21,$p' "$common/raw.dat" | cut -f1 | tr '\n' ' ')" = "001 C00 " ] || fail "records: $(cat -A "$common/raw.dat")"
echo PASS
