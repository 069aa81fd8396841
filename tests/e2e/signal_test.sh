# SIGTERM and SIGHUP end the program with the terminal restored; Ctrl-C only repaints.
source "$(dirname "$0")/lib.sh"
for signal in TERM HUP; do
  start_station
  expect_start_screen
  keys C-c
  expect_start_screen
  kill -"$signal" "$(station_pid)"
  wait_until "the program has ended" has_ended
  if ! screen | grep -q '^exit code 1[0-9][0-9]$' || screen | grep -q 'Tessaron(tm)'; then
    echo "FAIL: SIG$signal did not end the program with the screen restored" >&2
    screen >&2
    exit 1
  fi
  if ! cmp -s "$(station_dir 001)/stty.before" "$(station_dir 001)/stty.after"; then
    echo "FAIL: SIG$signal left the terminal settings changed" >&2
    exit 1
  fi
  tmux -S "$socket" kill-server
done
echo PASS
