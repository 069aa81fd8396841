# A dialog's Ok on a common path whose disk filled while the dialog was open:
# the new values cannot be written, the station says so and ends, and the
# parameter file is the one it was, with no temporary file and no lock left.
source "$(dirname "$0")/lib.sh"
mount -t tmpfs -o size=64k tmpfs "$common" || fail "cannot mount a small tmpfs (needs root)"
trap 'end_stations; umount -l "$common"; cleanup' EXIT
write_parameters test_length_min=0 variance_sec=3
cp "$common/qxlparms.cfg" "$work/original.cfg"
start_station 001
leave_wait_mode

keys M-o n
expect_at 49 8 "4096"
[ -e "$common/fileopt.sem" ] || fail "the dialog does not hold the parameter lock"
dd if=/dev/zero of="$common/filler" bs=4096 2>/dev/null || true
keys BSpace BSpace BSpace BSpace 512 M-o
expect_at 9 8 'Error updating .\qxlparms.cfg'
keys Enter
expect_exit 255
cmp "$common/qxlparms.cfg" "$work/original.cfg" || fail "qxlparms.cfg is not the original: $(cat -A "$common/qxlparms.cfg")"
leftover=$(ls -A "$common" | grep -vxE 'qxlparms\.cfg|tessaron|filler' || true)
[ -z "$leftover" ] || fail "files left in the common path: $leftover"
echo PASS
