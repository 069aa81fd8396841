# A station that starts during a coordinated test leaves that test alone:
# the coordinator stamps its locks' marks while it holds them, the late station
# clears nothing, says so in its waiting window, takes no part in the running
# test and joins the next one. Locks left by a station that died are cleared
# by the next station that starts.
source "$(dirname "$0")/lib.sh"
make_lan 4
write_parameters variance_sec=5
start_nic_test_on_two_hosts "first"

# The holder keeps its locks empty and their marks stamped by the server's clock.
stamp() { stat -c %Y "$common"/.tessaron-holder."$1".* 2>/dev/null | head -n 1; }
first_stamp=$(stamp fileopt.sem)
[ -n "$first_stamp" ] || fail "the coordinator's lock has no mark"
restamped() { [ "$(stamp fileopt.sem)" -gt "$first_stamp" ] && [ "$(stamp evalopt.sem)" -gt "$first_stamp" ]; }
wait_until "the coordinator restamps its locks' marks" restamped
[ ! -s "$common/fileopt.sem" ] && [ ! -s "$common/evalopt.sem" ] || fail "a held lock is not empty"

start_station_on 3 C03
expect_at 9 10 "A test started before this station is running."
expect_at 9 11 "This station takes part from the next test on."
for file in nttest.sem fileopt.sem evalopt.sem; do
  [ -e "$common/$file" ] || fail "the late station's start-up deleted $file"
done

poll_seconds=150
collected() { [ ! -e "$common/fileopt.sem" ] && [ -s "$common/raw.dat" ]; }
wait_until "the first test is collected" collected
records() { sed -n "$1p" "$common/raw.dat" | cut -f1 | tr '\n' ' '; }
[ "$(wc -l <"$common/raw.dat")" = 22 ] || fail "the first test did not collect exactly two records: $(cat -A "$common/raw.dat")"
[ "$(records '21,$')" = "A01 B02 " ] || fail "records of the first test: $(records '21,$')"
use_station C03
expect_at 9 8 "Waiting for test identification from Coordinator station"
expect_at 9 10 "                                               "
[ ! -e "$common/yxzvqC03.x\$x" ] || fail "the late station ran the first test"

# The next test has all three.
write_parameters test_length_min=0 variance_sec=5
use_station A01
start_coordinated_test n "second"
second_collected() { [ ! -e "$common/fileopt.sem" ] && [ "$(wc -l <"$common/raw.dat")" = 45 ]; }
wait_until "the second test is collected with three records" second_collected
[ "$(records '43,$')" = "A01 B02 C03 " ] || fail "records of the second test: $(records '43,$')"

# Locks of a station that died, their marks stamped two minutes ago: cleared at start-up.
for file in fileopt.sem evalopt.sem nttest.sem STBX01.SEM; do
  : >"$common/$file"
  touch -d '-2 minutes' "$common/$file"
done
for lock in fileopt.sem evalopt.sem; do
  mark="$common/.tessaron-holder.$lock.$(stat -c %Y "$common/$lock")"
  : >"$mark"
  touch -d '-2 minutes' "$mark"
done
start_station_on 4 D04
expect_at 9 8 "Waiting for test identification from Coordinator station"
leftover=$(find "$common" -iname '*.sem')
[ -z "$leftover" ] || fail "a dead station's files were not cleared: $leftover"
echo PASS
