# Every lock a station holds is marked, and the mark stamped while it is
# held: a station started while an option dialog has been open for minutes
# spares its lock. A second
# station started with an ID already in use says so without waiting, takes
# part in the tests, and the coordinator's warning after the collection
# names the ID that two stations claim.
source "$(dirname "$0")/lib.sh"
shows() { screen | grep -qF "$1"; }
write_parameters test_length_min=0 variance_sec=0
start_station 001
leave_wait_mode
keys M-o g
expect_at 30 7 "General Test Options"
lock="$common/fileopt.sem"
mark=$(find "$common" -maxdepth 1 -name '.tessaron-holder.fileopt.sem.*')
[ -f "$mark" ] || fail "the open dialog's lock has no mark"
touch -d '-2 min' "$mark"
stamped() { [ $(($(date +%s) - $(stat -c %Y "$mark"))) -lt 10 ]; }
wait_until "the open dialog's lock mark is stamped again" stamped
start_station 002
expect_start_screen
[ -e "$lock" ] || fail "a station's start-up deleted the lock of an open dialog"
use_station 001
keys Escape
wait_until "the dialog gives the lock and its mark back" test ! -e "$lock" -a ! -e "$mark"

# The second station of ID 002, with a drive C of its own.
dir="$work/station-second"
mkdir -p "$dir/drive-c"
printf '002 MAINGRP\r\n' >"$dir/drive-c/ws.id"
tmux -S "$socket" -f /dev/null new-session -d -s station-second -x 80 -y 25 -c "$common" \
  "env -u DISPLAY -u WAYLAND_DISPLAY TESSARON_DRIVE_C=$dir/drive-c $binary; exec sleep 600"
use_station second
wait_until "the second station says its ID is in use" shows "Station ID 002 is also in use by"
expect_at 24 19 "Test Station"
expect_at 61 19 "Waiting..."
claimed() { grep -qaF "$(printf '\r\n')" "$common/.tessaron-present.002" && [ "$(wc -l <"$common/.tessaron-present.002")" = 3 ]; }
wait_until "the presence file names both stations of ID 002" claimed

use_station 001
start_coordinated_test n
wait_until "the warning names the ID claimed twice" shows "Warning: station IDs claimed by two stations:"
expect_at 9 10 "002"
keys Enter
wait_until "the coordinator has collected the results" collected
expect_record_ids "$common/raw.dat" 001 002
use_station second
wait_until "the second station took part in the test" shows "4096 Byte Transfers"
echo PASS
