# Five stations, each on its own host over sshfs. The coordinator expects
# every station waiting in wait mode and says how many on its progress line; after the collection
# it names the stations without a record: one whose mount died before the
# test, one killed with SIGKILL during it; the first rejoins once its host
# mounts the server again. Stations of a group a batch
# statement does not name, and a station that left wait mode by a key, are
# not expected, and no warning appears.
source "$(dirname "$0")/lib.sh"
make_lan 5
write_parameters variance_sec=5
declare -A group_of=([A01]=MAINGRP [B02]=MAINGRP [C03]=OTHER [D04]=MAINGRP [E05]=MAINGRP)
host=1
for id in A01 B02 C03 D04 E05; do
  start_station_on "$host" "$id" "${group_of[$id]}"
  host=$((host + 1))
done
for id in A01 B02 C03 D04 E05; do
  use_station "$id"
  expect_at 61 19 "Waiting..."
  # The group, then the station's host and process.
  present() {
    local file="$common/.tessaron-present.$1"
    [ "$(sed -n 1p "$file" 2>/dev/null)" = "${group_of[$1]}"$'\r' ] &&
      sed -n 2p "$file" | grep -qxE "[A-Za-z0-9_-]+ [0-9]+"$'\r' && [ "$(wc -l <"$file")" = 2 ]
  }
  wait_until "the presence file of $id holds its group and its writer" present "$id"
done
[ -z "$(find "$common" -iname '*.sem')" ] || fail "a presence file is taken for a semaphore"

use_station A01
leave_wait_mode
[ ! -e "$common/.tessaron-present.A01" ] || fail "the coordinator's presence file stays after it left wait mode"

# E05's file server goes away just before the test: the station says its
# common path cannot be reached; its presence file, stamped moments ago, is fresh.
kill_host_mount 5
use_station E05
expect_at 9 9 "Common path $(host_mount 5)"
expect_at 9 10 "cannot be read"
use_station A01
start_coordinated_test n "roster"
counted() { text_at 0 21 80 | grep -q "  Stations expected: 5"; }
wait_until "the coordinator's progress line counts the stations it expects" counted
use_station D04
expect_at 39 19 "NIC Throughput Test"
kill -KILL "$(station_pid)"

use_station A01
poll_seconds=120
expect_at 34 7 "Error Message"
expect_at 9 9 "Warning: no result from 2 of 5 expected stations:"
expect_at 9 10 "D04 E05"
if shows_at 61 19 "Done"; then fail "Done shows before the warning is acknowledged"; fi
records() { sed -n "$1p" "$common/raw.dat" | cut -f1 | tr '\n' ' '; }
[ "$(records '21,$')" = "A01 B02 C03 " ] || fail "records of the first test: $(records '21,$')"
keys Enter
expect_at 61 19 "Done"
wait_until "the first test is over" test ! -e "$common/fileopt.sem"
[ -e "$common/.tessaron-present.D04" ] || fail "a killed station's presence file is gone at once"

# A batch statement for MAINGRP: C03 (OTHER) sits out and is not expected.
# D04 and E05 were stamped for the last time more than a lifetime ago.
stale() { [ $(($(date +%s) - $(stat -c %Y "$common/.tessaron-present.$1"))) -gt 61 ]; }
wait_until "D04's presence file is stale" stale D04
stale E05 || fail "E05's presence file was stamped after its mount died"
write_parameters --to "$common/NICPARM.CFG" test_length_min=0 variance_sec=5
printf '%s\r\n' "NIC NICPARM.CFG MAINGRP;" "!" >"$common/batch.dat"
keys M-f r
expect_at 26 7 "WARNING: Starting Batch Run"
keys M-o
batch_over() { [ ! -e "$common/fileopt.sem" ] && [ ! -e "$common/qrzhxkm.bkp" ] && [ "$(wc -l <"$common/raw.dat")" = 45 ]; }
wait_until "the batch run has ended" batch_over
[ "$(records '44,$')" = "A01 B02 " ] || fail "records of the batch statement: $(records '44,$')"
if screen | grep -q "Warning: no result"; then fail "a warning for a group not selected: $(screen)"; fi
for id in D04 E05; do
  [ ! -e "$common/.tessaron-present.$id" ] || fail "the stale presence file of $id stays"
done

# Host 5 mounts the server anew where the dead mount was: E05 finds it by
# the path it started in and waits for the next test again.
remount_host 5
use_station E05
path_message_gone() { ! screen | grep -qF "cannot be read"; }
wait_until "E05's common-path message is gone" path_message_gone
wait_until "the presence file of E05 is back" present E05

# B02 leaves wait mode by a key: the next test does not expect it.
use_station B02
keys Space
expect_at 24 19 "Interactive"
wait_until "B02's presence file is gone" test ! -e "$common/.tessaron-present.B02"
write_parameters test_length_min=0 variance_sec=5
use_station A01
start_coordinated_test n "without B02"
third_collected() { [ ! -e "$common/fileopt.sem" ] && [ "$(wc -l <"$common/raw.dat")" -ge 67 ]; }
wait_until "the third test is collected" third_collected
[ "$(wc -l <"$common/raw.dat")" = 68 ] || fail "not three records in the third test: $(cat -A "$common/raw.dat")"
[ "$(records '66,$')" = "A01 C03 E05 " ] || fail "records of the third test: $(records '66,$')"
expect_at 61 19 "Done"
if screen | grep -q "Warning: no result"; then fail "a warning for a station that left wait mode: $(screen)"; fi

# Stop Loads ends the waiting stations; their presence files go with them.
keys M-p s
for id in C03 E05; do
  use_station "$id"
  expect_exit 255
  [ ! -e "$common/.tessaron-present.$id" ] || fail "$id's presence file outlived it"
done
echo PASS
