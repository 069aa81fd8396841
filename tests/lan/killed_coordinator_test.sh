# A coordinator killed during its test leaves its locks and its selection.
# The station that ran the test clears them by itself once the locks are
# stale, with no station started meanwhile, and waits for the next test; the
# coordinator restarted at once is refused while the dead one's locks are
# fresh, and afterwards runs the next test with that station.
source "$(dirname "$0")/lib.sh"
make_lan 2
write_parameters variance_sec=5
start_nic_test_on_two_hosts
use_station A01
kill -KILL "$(station_pid)"
killed=$(date +%s)

tmux -S "$socket" kill-session -t station-A01
start_station_on 1 A01
expect_at 9 10 "A test started before this station is running."
keys Space
expect_interactive_screen
keys M-p n
refused() { screen | grep -q "is accessing parameter file"; }
wait_until "the fresh locks of the dead coordinator refuse the test" refused
keys Enter

poll_seconds=150
cleared() { [ -z "$(find "$common" -iname '*.sem')" ]; }
wait_until "the station that ran the test clears the dead test's files" cleared
took=$(($(date +%s) - killed))
[ "$took" -ge 55 ] || fail "the files were cleared $took s after the kill, while the locks were fresh"
use_station B02
expect_at 61 19 "Waiting..."

poll_seconds=30
write_parameters test_length_min=0 variance_sec=0
use_station A01
expect_interactive_screen
start_coordinated_test n "after the dead one"
wait_until "the coordinator collects" collected
expect_record_ids "$common/raw.dat" A01 B02
echo "files of the dead coordinator cleared $took s after the kill"
echo PASS
