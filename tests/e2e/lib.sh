# Shared set-up for the end-to-end tests: a temporary LAN of stations on one
# common path, each station with its own drive C and ws.id, each in its own
# session (80 x 25) of the test's own tmux server; checks of a station's
# screen text at a position, its files and its exit code.
# Source it with the binary as $1. Commands act on the current station
# (use_station), 001 unless a test says otherwise.
# With TESSARON_E2E_DISPLAY=pixel the stations show their screen in a pixel
# window instead, each on an Xvfb server of its own: keys go in with xdotool
# and the screen is read from the cell text the station saves on SIGUSR1.
set -euo pipefail

binary=$(realpath "$1")
export LC_ALL=C.UTF-8
work=$(mktemp -d)
socket="$work/tmux.socket"  # inside the temporary directory, so the clean-up removes it
common="$work/common"
mkdir -p "$common"
current=001

e2e_display=${TESSARON_E2E_DISPLAY:-text}
if [ "$e2e_display" = pixel ]; then
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
    echo "SKIP: Xvfb and xdotool are needed for the pixel display" >&2
    exit 77
  }
fi
# Where the main window's menu bar starts, and the columns a pull-down shifts
# by: the pixel display places the main window at pixel 42, right of the icon.
# There the status fields sit one cell inside their windows' borders.
if [ "$e2e_display" = pixel ]; then
  menu_column=5 menu_shift=4 title_column=24 status_shift=1
else
  menu_column=1 menu_shift=0 title_column=22 status_shift=0
fi
id_column=$((1 + status_shift)) mode_column=$((24 + status_shift))
test_column=$((39 + status_shift)) state_column=$((61 + status_shift))

# Ends every station's session and waits (10 s at most) until the programs
# have ended: one still ending may write in the common path while it goes.
end_stations() {
  local programs pane i
  programs=$(for pane in $(tmux -S "$socket" list-panes -a -F '#{pane_pid}' 2>/dev/null); do
    pgrep -P "$pane" -x tessaron || true
  done)
  tmux -S "$socket" kill-server 2>/dev/null || true
  for i in $(seq 100); do
    [ -n "$programs" ] && kill -0 $programs 2>/dev/null || return 0
    sleep 0.1
  done
}

cleanup() {
  end_stations
  local server
  for server in "$work"/station-*/xvfb.pid; do
    [ -s "$server" ] && kill "$(cat "$server")" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# write_parameters length_min variance_sec blank_min: the full-form parameter file.
write_parameters() {
  printf '%s\r\n' "User Name" "LAN Name" 512 1 1 1 1 4096 "$1" "$2" "$3" . raw.dat batch.dat stat.dat \
    "QX Dezo(tm) Tessaron(tm) Version 2.10" >"$common/qxlparms.cfg"
}
write_parameters 1 20 20

# A station's own files: its drive C, its start script, the terminal
# settings before and after, and the exit code once it has ended.
station_dir() { printf '%s' "$work/station-$1"; }

# A command the program runs under, such as a change of user; none unless a test sets it.
station_prefix=""

# start_station [id [group [directory]]]: starts a station in the common path
# (or the directory given). The
# session outlives the program, so the screen after it ends can be read.
# Makes the station current.
start_station() {
  local id=${1:-001} group=${2:-MAINGRP} start_dir=${3:-$common} dir
  dir=$(station_dir "$id")
  mkdir -p "$dir/drive-c"
  rm -f "$dir/stty.before" "$dir/stty.after" "$dir/exit"
  # A test that wrote the identity itself (tessaron --id) keeps it.
  [ -n "${own_identity:-}" ] || printf '%s %s\r\n' "$id" "$group" >"$dir/drive-c/ws.id"
  local display_settings="-u DISPLAY -u WAYLAND_DISPLAY"
  if [ "$e2e_display" = pixel ]; then
    start_window_system "$dir"
    # The X and D-Bus client libraries SDL loads keep allocations to the end,
    # some in libraries unloaded by then: the leak check would blame them.
    display_settings="-u WAYLAND_DISPLAY DISPLAY=$(cat "$dir/xdisplay") TESSARON_SCREENSHOT=$dir/screen.png"
    display_settings+=" ASAN_OPTIONS=detect_leaks=0"
  fi
  cat >"$dir/run.sh" <<SCRIPT
stty -g >"$dir/stty.before"
$station_prefix env $display_settings TESSARON_DRIVE_C="$dir/drive-c" "$binary"
code=\$?
echo "exit code \$code"
stty -g >"$dir/stty.after"
echo \$code >"$dir/exit"
exec sleep 600
SCRIPT
  tmux -S "$socket" -f /dev/null new-session -d -s "station-$id" -x 80 -y 25 -c "$start_dir" "bash $dir/run.sh"
  current=$id
}

use_station() { current=$1; }

# start_window_system dir: an Xvfb server of the window's size for one station.
start_window_system() {
  local dir=$1
  [ -s "$dir/xdisplay" ] && kill -0 "$(cat "$dir/xvfb.pid")" 2>/dev/null && return 0
  rm -f "$dir/xdisplay"
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$dir/xdisplay.number" >/dev/null 2>&1 &
  echo $! >"$dir/xvfb.pid"
  local i
  for i in $(seq 100); do
    [ -s "$dir/xdisplay.number" ] && break
    sleep 0.1
  done
  printf ':%s' "$(tr -d '\n' <"$dir/xdisplay.number")" >"$dir/xdisplay"
}

# tmux key names as xdotool's; -l types its text.
xdotool_keys() {
  local key
  if [ "$1" = -l ]; then
    xdotool type --delay 20 -- "$2"
    return
  fi
  for key in "$@"; do
    case $key in
      Space) key=space ;;
      Enter) key=Return ;;
      PageDown) key=Next ;;
      PageUp) key=Prior ;;
      M-?) key=alt+${key#M-} ;;
      C-?) key=ctrl+${key#C-} ;;
    esac
    xdotool key --delay 20 "$key"
  done
}

keys() {
  if [ "$e2e_display" = pixel ]; then
    # The window fills the screen: the pointer in it gives it the keys.
    DISPLAY=$(cat "$(station_dir "$current")/xdisplay") xdotool mousemove 320 240
    DISPLAY=$(cat "$(station_dir "$current")/xdisplay") xdotool_keys "$@"
  else
    tmux -S "$socket" send-keys -t "station-$current:" "$@"
  fi
}

screen() {
  local pid saved
  if [ "$e2e_display" = pixel ] && pid=$(station_program_pid); then
    saved="$(station_dir "$current")/screen.png.txt"
    rm -f "$saved"
    kill -USR1 "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
      [ -s "$saved" ] && break
      sleep 0.05
    done
    [ -s "$saved" ] && cat "$saved" && return 0
  fi
  tmux -S "$socket" capture-pane -p -t "station-$current:"
}

# The current station's program, while it runs.
station_program_pid() {
  local shell_pid
  shell_pid=$(tmux -S "$socket" display-message -p -t "station-$current:" '#{pane_pid}') || return 1
  pgrep -P "$shell_pid" -x tessaron
}

# The process id of the current station's program.
station_pid() {
  local shell_pid
  shell_pid=$(tmux -S "$socket" display-message -p -t "station-$current:" '#{pane_pid}')
  pgrep -P "$shell_pid" -x tessaron || pgrep -P "$shell_pid" | head -n 1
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

# text_at column row length: the screen text there.
text_at() {
  local line
  line=$(screen | sed -n "$(($2 + 1))p")
  line=$(printf '%-80s' "$line")
  printf '%s' "${line:$1:$3}"
}

shows_at() { [ "$(text_at "$1" "$2" "${#3}")" = "$3" ]; }

# expect_at column row text: waits for the text at that position.
expect_at() {
  wait_until "'$3' shows at column $1, row $2" shows_at "$@"
}

has_ended() { [ -s "$(station_dir "$current")/exit" ]; }

# expect_exit code: waits until the current station's program has ended with that code.
expect_exit() {
  wait_until "the program has ended" has_ended
  local code
  code=$(cat "$(station_dir "$current")/exit")
  if [ "$code" != "$1" ]; then
    echo "FAIL: station $current ended with exit code $code, expected $1" >&2
    screen >&2
    exit 1
  fi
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

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# collected [dir]: the coordinator has released its locks in dir (the
# common path unless given) and written raw.dat.
collected() {
  local dir=${1:-$common}
  [ ! -e "$dir/fileopt.sem" ] && [ ! -e "$dir/evalopt.sem" ] && [ -s "$common/raw.dat" ]
}

# expect_raw_header raw type comment file_kb io_block sequential ratio variance:
# raw.dat's first block is the header of a test with those settings (the
# others as write_parameters leaves them), any date.
expect_raw_header() {
  local raw=$1 type=$2 comment=$3 file_kb=$4 io_block=$5 sequential=$6 ratio=$7 variance=$8
  printf '%s\r\n' "@@@" "DATE" "User Name  :	 User Name " "LAN Tested :	 LAN Name " "Test File  :	 $file_kb kb" \
    "IO Blocks  :	 $io_block b" "Do Writes  :	 Y " "Sequential :	 $sequential " "R/W Ratio  :	 $ratio " \
    "NT Blocks  :	 4096 b" "Test Length:	 0 minutes" "Variance   :	 $variance seconds" "Blank Int. :	 20 minutes" \
    "Common Path:	 . " "Data File  :	 raw.dat " "Batch File :	 batch.dat " "Stats File :	 stat.dat " \
    "Comment    :	 $comment " "Test Type  :	 $type" "@@@" >"$work/header.expected"
  diff <(sed -n 1,20p "$raw" | sed '2s/.*/DATE\r/') "$work/header.expected" >&2 || fail "the raw data header differs"
}

# expect_record_ids raw id...: the records after the first header, in this order.
expect_record_ids() {
  local raw=$1
  shift
  sed -n '21,$p' "$raw" | cut -f1 | diff - <(printf '%s\n' "$@") >&2 || fail "records not in station-ID order"
}

# check_nic_records raw: each record after the header read one batch of 400
# blocks of 4096 bytes and computed its throughput so; sets throughputs.
check_nic_records() {
  local raw=$1 id throughput reads seconds
  throughputs=()
  while IFS=$'\t' read -r id throughput _ reads seconds _; do
    [ "$reads" = 400 ] || fail "station $id read $reads blocks, not one batch of 400"
    [ "$throughput" = "$(nic_throughput 4096 "$reads" "$seconds")" ] || fail "station $id: throughput $throughput"
    throughputs+=("$throughput")
  done < <(sed -n '21,$p' "$raw")
  grep -cP '^\w{3}\t\d+\t0\t400\t\d+\t0\.00000\t\d\.\d{5}\r$' "$raw" | grep -qx "$(sed -n '21,$p' "$raw" | wc -l)" ||
    fail "malformed records: $(cat -A "$raw")"
}

# check_io_records raw: each record after the header moved 4096-byte blocks,
# three reads a write, without per-operation times, and computed its
# throughput so; sets throughputs.
check_io_records() {
  local raw=$1 id throughput writes reads seconds per_write per_read expected
  throughputs=()
  while IFS=$'\t' read -r id throughput writes reads seconds per_write per_read; do
    [ "$writes" -gt 0 ] && [ "$reads" = $((3 * writes)) ] || fail "station $id: $writes writes and $reads reads"
    [ "$per_write $per_read" = $'0.00000 0.00000\r' ] || fail "station $id gave per-operation times"
    expected=$(f32 'b, n, s = map(float, sys.argv[1:]); print("%.0f" % f(b * n / s))' 32768 $((writes + reads)) "$seconds")
    [ "$throughput" = "$expected" ] || fail "station $id: throughput $throughput, not $expected"
    throughputs+=("$throughput")
  done < <(sed -n '21,$p' "$raw")
}

# start_coordinated_test item [comment]: the current station, out of wait
# mode, starts the test of the Performance menu's item (n NIC, i I/O) with
# the comment typed, or with none.
start_coordinated_test() {
  keys M-p "$1"
  expect_at 34 7 "Test Comment"
  if [ $# -gt 1 ]; then keys -l "$2"; fi
  keys Enter Enter
}

# expect_final_statistics total stations raw: the current station's
# Statistics item shows the total throughput and the number of stations, and
# stat.dat holds the raw data file's header block followed by both.
expect_final_statistics() {
  local total=$1 stations=$2 raw=$3
  keys M-f s
  expect_at 32 7 "Final Statistics"
  expect_at 9 8 "Throughput =  $total bits/sec "
  expect_at 9 9 "Test Stations = $stations "
  {
    sed -n 2,19p "$raw"
    printf '%s\r\n' "Total Throughput = $total" "Number of Work Stations = $stations"
  } | cmp - "$common/stat.dat" || fail "stat.dat differs: $(cat -A "$common/stat.dat")"
}

# The stations compute in 32-bit floats, each result rounded once when stored.
f32() {
  python3 -c 'import struct, sys
def f(x): return struct.unpack("f", struct.pack("f", x))[0]
'"$1" "${@:2}"
}

# nic_throughput block_size reads seconds: T as a capture record holds it.
nic_throughput() { f32 'b, r, s = map(float, sys.argv[1:]); print("%.0f" % f(b * 8.0 * r / s))' "$@"; }

# f32_sum value...: the sum rounded to a 32-bit float after each addition.
f32_sum() {
  f32 't = 0.0
for v in sys.argv[1:]: t = f(t + float(v))
print("%.0f" % t)' "$@"
}
