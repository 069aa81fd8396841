# Ctrl-C only repaints. A station that ends by a signal, handled (TERM, HUP)
# or a crash (ABRT, SEGV), restores the terminal and gives back the locks and
# the selection it created and its clock file, in the middle of a coordinated NIC test; another
# station's lock stays.
source "$(dirname "$0")/lib.sh"
ulimit -c 0
# The test build's sanitizer would report the SIGSEGV itself and end with 1;
# the program takes the default course after it, as it does without one.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0
declare -A number=([HUP]=1 [ABRT]=6 [SEGV]=11 [TERM]=15)
for signal in TERM HUP ABRT SEGV; do
  start_station
  expect_start_screen
  keys C-c
  expect_start_screen
  leave_wait_mode
  start_coordinated_test n "killed mid-test"
  wait_until "the coordinator runs its own load" test -e "$common/nttest.sem"
  expect_at 39 19 "NIC Throughput Test"
  [ -e "$common/fileopt.sem" ] && [ -e "$common/evalopt.sem" ] || fail "SIG$signal: the locks are not held"
  : >"$common/statopt.sem"  # another station's statistics run

  kill -"$signal" "$(station_pid)"
  expect_exit $((128 + ${number[$signal]}))
  if screen | grep -q 'Tessaron(tm)'; then
    screen >&2
    fail "SIG$signal left the program's screen on the terminal"
  fi
  cmp -s "$(station_dir 001)/stty.before" "$(station_dir 001)/stty.after" ||
    fail "SIG$signal left the terminal settings changed"
  for held in fileopt.sem evalopt.sem nttest.sem; do
    [ ! -e "$common/$held" ] || fail "SIG$signal left $held behind"
  done
  if compgen -G "$common/.tessaron-clock.*" >/dev/null; then fail "SIG$signal left its clock file behind"; fi
  [ -e "$common/statopt.sem" ] || fail "SIG$signal removed another station's lock"
  rm -f "$common/statopt.sem" "$common"/yxzvq*
  tmux -S "$socket" kill-server
done
echo PASS
