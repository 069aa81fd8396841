# A station's screen: keys in, text out at a column and row, and waits for
# what it shows; the screens every test meets (the start screen, the
# interactive screen, the Test Comment dialog).

# Where the main window's menu bar starts, and the columns a pull-down shifts
# by: the pixel display places the main window at pixel 42, right of the icon.
# There the status fields sit one cell inside their windows' borders.
if [ "${e2e_display:-text}" = pixel ]; then
  menu_column=5 menu_shift=4 title_column=24 status_shift=1
else
  menu_column=1 menu_shift=0 title_column=22 status_shift=0
fi
id_column=$((1 + status_shift)) mode_column=$((24 + status_shift))
test_column=$((39 + status_shift)) state_column=$((61 + status_shift))

keys() {
  if [ "${e2e_display:-text}" = pixel ]; then
    pixel_keys "$@"
  else
    tmux -S "$socket" send-keys -t "station-$current:" "$@"
  fi
}

screen() {
  if [ "${e2e_display:-text}" = pixel ] && pixel_screen; then return 0; fi
  tmux -S "$socket" capture-pane -p -t "station-$current:"
}

# Polls are generous: the stations share a loaded machine with the unit tests.
poll_seconds=30

# wait_until description command...: polls the command until it succeeds.
wait_until() {
  local what=$1 i
  shift
  for i in $(seq $((poll_seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  echo "FAIL: timed out waiting until $what; the screen of station $current:" >&2
  screen >&2
  exit 1
}

# text_at column row length: the screen text there. A row is read as 80
# characters, its trimmed end padded with blanks: by characters, since a box
# character is more than one byte.
text_at() {
  local line padding=""
  line=$(screen | sed -n "$(($2 + 1))p")
  if [ "${#line}" -lt 80 ]; then printf -v padding '%*s' $((80 - ${#line})) ""; fi
  line+=$padding
  printf '%s' "${line:$1:$3}"
}

shows_at() { [ "$(text_at "$1" "$2" "${#3}")" = "$3" ]; }

# expect_at column row text: waits for the text at that position.
expect_at() {
  wait_until "'$3' shows at column $1, row $2" shows_at "$@"
}

# The start screen: title, menu bar, the status line of a station in wait
# mode and its waiting window.
expect_start_screen() {
  expect_at "$title_column" 0 "QX Dezo(tm) Tessaron(tm) Version 2.10"
  expect_at "$menu_column" 1 " File   Performance   Options   Help  "
  expect_at "$id_column" 19 "ID: $current GROUP: MAINGRP"
  expect_at "$mode_column" 19 "Test Station"
  expect_at "$test_column" 19 "No Test Selected"
  expect_at "$state_column" 19 "Waiting..."
  expect_at 37 7 "Waiting"
}

# expect_start_screens id...: each station named shows the start screen.
expect_start_screens() {
  local id
  for id in "$@"; do
    use_station "$id"
    expect_start_screen
  done
}

# The main screen of a station out of wait mode.
expect_interactive_screen() {
  expect_at "$title_column" 0 "QX Dezo(tm) Tessaron(tm) Version 2.10"
  expect_at "$menu_column" 1 " File   Performance   Options   Help  "
  expect_at "$mode_column" 19 "Interactive"
  expect_at "$test_column" 19 "No Test Selected"
  expect_at "$state_column" 19 "Idle"
}

# Any key ends wait mode.
leave_wait_mode() {
  expect_start_screen
  keys Space
  expect_interactive_screen
}

# start_coordinated_test item [comment]: the current station, out of wait
# mode, starts the test of the Performance menu's item (n NIC, i I/O) with
# the comment typed, and shown in its field, or with none.
start_coordinated_test() {
  keys M-p "$1"
  expect_at 34 7 "Test Comment"
  if [ $# -gt 1 ]; then
    keys -l "$2"
    expect_at 19 9 "$2"
  fi
  keys Enter Enter
}

# stop_loads_and_quit coordinator waiting...: Stop Loads on the coordinator
# ends each waiting station with 255; then the coordinator quits with 0.
stop_loads_and_quit() {
  local coordinator=$1 id
  shift
  use_station "$coordinator"
  keys M-p s
  for id in "$@"; do
    use_station "$id"
    expect_exit 255
  done
  use_station "$coordinator"
  keys M-f q
  expect_exit 0
}
