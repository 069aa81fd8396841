# SIGTERM and SIGHUP end the program with the terminal restored; Ctrl-C only repaints.
source "$(dirname "$0")/lib.sh"
for signal in TERM HUP; do
  start_station
  expect_start_screen
  keys C-c
  expect_start_screen
  shell_pid=$(tmux -L "$socket" display-message -p -t 0 '#{pane_pid}')
  station_pid=$(pgrep -P "$shell_pid" -x tessaron || pgrep -P "$shell_pid" | head -n 1)
  kill -"$signal" "$station_pid"
  for i in $(seq 50); do [ -s "$work/stty.after" ] && break; sleep 0.1; done
  if ! screen | grep -q '^exit code 1[0-9][0-9]$' || screen | grep -q 'Tessaron(tm)'; then
    echo "FAIL: SIG$signal did not end the program with the screen restored" >&2
    screen >&2
    exit 1
  fi
  if ! cmp -s "$work/stty.before" "$work/stty.after"; then
    echo "FAIL: SIG$signal left the terminal settings changed" >&2
    exit 1
  fi
  tmux -L "$socket" kill-server
  rm -f "$work/stty.before" "$work/stty.after"
done
echo PASS
