# File > Quit ends the program through its orderly end and leaves the terminal as it was.
source "$(dirname "$0")/lib.sh"
start_station
leave_wait_mode
keys M-f q
for i in $(seq 50); do screen | grep -q '^exit code 0$' && break; sleep 0.1; done
if ! screen | grep -q '^exit code 0$'; then
  echo "FAIL: no orderly end" >&2
  screen >&2
  exit 1
fi
if screen | grep -q 'Tessaron(tm)'; then
  echo "FAIL: the program's screen is still shown after it ended" >&2
  screen >&2
  exit 1
fi
for i in $(seq 50); do [ -s "$work/stty.after" ] && break; sleep 0.1; done
if ! cmp -s "$work/stty.before" "$work/stty.after"; then
  echo "FAIL: terminal settings changed: $(cat "$work/stty.before") -> $(cat "$work/stty.after")" >&2
  exit 1
fi
echo PASS
