# Shared set-up for the end-to-end tests: one station of a temporary LAN in
# its own tmux server (80 x 25), and checks of the screen text at a position.
# Source it with the binary as $1.
set -euo pipefail

binary=$(realpath "$1")
export LC_ALL=C.UTF-8
work=$(mktemp -d)
socket="tessaron-e2e-$$-$RANDOM"
common="$work/common"
drive_c="$work/drive-c"
mkdir -p "$common" "$drive_c"
printf '%s\r\n' "User Name" "LAN Name" 512 1 1 1 1 4096 1 20 20 . raw.dat batch.dat stat.dat \
  "QX Dezo(tm) Tessaron(tm) Version 2.10" >"$common/qxlparms.cfg"
printf '001 MAINGRP\r\n' >"$drive_c/ws.id"

cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Starts the station in the common path. The pane outlives the program, so
# the screen after it ends can be read; the terminal settings before and
# after are kept for comparison.
start_station() {
  cat >"$work/run.sh" <<SCRIPT
stty -g >"$work/stty.before"
TESSARON_DRIVE_C="$drive_c" "$binary"
echo "exit code \$?"
stty -g >"$work/stty.after"
exec sleep 600
SCRIPT
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$common" "bash $work/run.sh"
}

keys() { tmux -L "$socket" send-keys -t 0 "$@"; }
screen() { tmux -L "$socket" capture-pane -p -t 0; }

# text_at column row length: the screen text there.
text_at() {
  local line
  line=$(screen | sed -n "$(($2 + 1))p")
  line=$(printf '%-80s' "$line")
  printf '%s' "${line:$1:$3}"
}

# expect_at column row text: waits up to 5 s for the text at that position.
expect_at() {
  local i
  for i in $(seq 50); do
    [ "$(text_at "$1" "$2" "${#3}")" = "$3" ] && return 0
    sleep 0.1
  done
  echo "FAIL: expected '$3' at column $1, row $2; the screen:" >&2
  screen >&2
  exit 1
}

# The start screen: title, menu bar, the status line of a station in wait
# mode and its waiting window.
expect_start_screen() {
  expect_at 22 0 "QX Dezo(tm) Tessaron(tm) Version 2.10"
  expect_at 1 1 " File   Performance   Options   Help  "
  expect_at 1 19 "ID: 001 GROUP: MAINGRP"
  expect_at 24 19 "Test Station"
  expect_at 39 19 "No Test Selected"
  expect_at 61 19 "Waiting..."
  expect_at 37 7 "Waiting"
}

# The main screen of a station out of wait mode.
expect_interactive_screen() {
  expect_at 22 0 "QX Dezo(tm) Tessaron(tm) Version 2.10"
  expect_at 1 1 " File   Performance   Options   Help  "
  expect_at 24 19 "Interactive"
  expect_at 39 19 "No Test Selected"
  expect_at 61 19 "Idle"
}

# Any key ends wait mode.
leave_wait_mode() {
  expect_start_screen
  keys Space
  expect_interactive_screen
}
