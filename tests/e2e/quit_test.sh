# File > Quit ends the program through its orderly end and leaves the terminal as it was.
source "$(dirname "$0")/lib.sh"
start_station
leave_wait_mode
keys M-f q
expect_exit 0
if screen | grep -q 'Tessaron(tm)'; then
  echo "FAIL: the program's screen is still shown after it ended" >&2
  screen >&2
  exit 1
fi
dir=$(station_dir 001)
if ! cmp -s "$dir/stty.before" "$dir/stty.after"; then
  echo "FAIL: terminal settings changed: $(cat "$dir/stty.before") -> $(cat "$dir/stty.after")" >&2
  exit 1
fi
echo PASS
