# One station's current directory is a small full file system, so its I/O
# test file cannot be built: it reports STF, the coordinator says the
# initialization failed and posts iot_no.sem, and every station polls again.
# The stop command's clean-up then leaves nothing of the failed test behind.
source "$(dirname "$0")/lib.sh"
poll_seconds=60  # the coordinator looks for failure reports every 20 s
full="$work/full"
mkdir -p "$full"
mount -t tmpfs -o size=64k tmpfs "$full" || fail "cannot mount a small tmpfs (needs root)"
trap 'end_stations; umount -l "$full"; cleanup' EXIT
# The common path by its full name, so that the station in $full finds it.
parameter_file io_file_size_kb=64 io_block_size=4096 test_length_min=0 variance_sec=3 common_path="$common" |
  tee "$common/qxlparms.cfg" >"$full/qxlparms.cfg"
dd if=/dev/zero of="$full/filler" bs=1k 2>/dev/null || true

coordinator=A02
start_station 010
start_station a01 MAINGRP "$full"
start_station "$coordinator"
expect_start_screens 010 a01 "$coordinator"

use_station "$coordinator"
leave_wait_mode
start_coordinated_test i

use_station a01
expect_at 9 9 "Test File initialization failed"
[ -e "$common/STFa01.SEM" ] || fail "no failure report in the common path: $(ls "$common")"
[ ! -e "$full/iota01.x\$x" ] || fail "the half-built test file is left"

use_station "$coordinator"
expect_at 9 9 "I/O Throughput test initialization failed"
[ -e "$common/iot_no.sem" ] || fail "no iot_no.sem while the coordinator shows its message"
[ ! -e "$common/iotest.sem" ] || fail "iotest.sem is left"
keys Enter
expect_at 61 19 "Aborted"
[ ! -e "$common/fileopt.sem" ] && [ ! -e "$common/evalopt.sem" ] || fail "the coordinator's locks are left"
[ ! -e "$common/raw.dat" ] || fail "an aborted test wrote raw data"
[ -z "$(find "$common" -iname "st?$coordinator.sem" -o -iname "iot$coordinator.x\$x")" ] ||
  fail "the coordinator left its own files"

use_station 010
expect_at 61 19 "Waiting..."
[ ! -e "$common/iot010.x\$x" ] || fail "station 010 kept a test file for a test that will not run"
use_station a01
keys Enter
expect_at 61 19 "Waiting..."
expect_at 37 7 "Waiting"

stop_loads_and_quit "$coordinator" 010 a01
leftover=$(find "$common" "$full" -iname '*.sem' -o -iname 'iot*' -o -iname 'yxzvq*')
[ -z "$leftover" ] || fail "files left after the clean-up: $leftover"
echo PASS
