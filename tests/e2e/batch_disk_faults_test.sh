# A batch run on a common path that is a small file system: a statement
# whose parameter file is missing, a disk that fills before the backup is
# written, and one that fills between the backup and the statement's
# rewrite. Each time the shared parameter file is the original afterwards,
# no write leaves a temporary file, and both locks are free.
source "$(dirname "$0")/lib.sh"
mount -t tmpfs -o size=256k tmpfs "$common" || fail "cannot mount a small tmpfs (needs root)"
trap 'end_stations; umount -l "$common"; cleanup' EXIT
write_parameters test_length_min=0 variance_sec=3
cp "$common/qxlparms.cfg" "$work/original.cfg"
write_parameters --to "$common/NIC.CFG" user_name=Statement test_length_min=0 variance_sec=3

start_station C00
leave_wait_mode

shows() { screen | grep -qF "$1"; }
expect_text() { wait_until "'$1' shows" shows "$1"; }

# run_batch statement: starts a batch run of the statement and "!".
run_batch() {
  printf '%s\r\n' "$1" "!" >"$common/batch.dat"
  keys M-f r
  expect_at 26 7 "WARNING: Starting Batch Run"
}

fill_disk() { dd if=/dev/zero of="$common/filler" bs=4096 2>/dev/null || true; }

expect_kept() {
  cmp "$common/qxlparms.cfg" "$work/original.cfg" || fail "$1: qxlparms.cfg is not the original: $(cat -A "$common/qxlparms.cfg")"
  [ ! -e "$common/fileopt.sem" ] && [ ! -e "$common/evalopt.sem" ] || fail "$1: a lock is left"
  leftover=$(ls -A "$common" | grep -vxE 'qxlparms\.cfg|NIC\.CFG|batch\.dat|filler|qrzhxkm\.bkp|\.tessaron-clock\.[^.]+\.[0-9]+' || true)
  [ -z "$leftover" ] || fail "$1: files left in the common path: $leftover"
}

run_batch "NIC NOPE.CFG MAINGRP;"
keys M-o
expect_text "Unable to read new Parameter File"
keys Enter
expect_at 24 19 "Interactive"
expect_kept "missing statement file"
[ ! -e "$common/qrzhxkm.bkp" ] || fail "the backup is left after a restore"

run_batch "NIC NIC.CFG MAINGRP;"
fill_disk
keys M-o
expect_text "Error saving backup of parameter file"
keys Enter
expect_at 24 19 "Interactive"
expect_kept "full before the backup"
[ ! -e "$common/qrzhxkm.bkp" ] || fail "a backup that failed is left"
[ ! -e "$common/raw.dat" ] || fail "a test ran without a backup"
rm "$common/filler"

# Room for the backup's one page, none for the statement's rewrite.
run_batch "NIC NIC.CFG MAINGRP;"
fill_disk
truncate -s $(($(stat -c %s "$common/filler") - 4096)) "$common/filler"
keys M-o
expect_text "Unable to update Parameter File"
keys Enter
expect_text "Error restoring original parameter file"
keys Enter
expect_at 24 19 "Interactive"
expect_kept "full after the backup"
cmp "$common/qrzhxkm.bkp" "$work/original.cfg" || fail "the backup is not the original: $(cat -A "$common/qrzhxkm.bkp")"
rm "$common/filler"
echo PASS
