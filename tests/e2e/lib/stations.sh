# Stations of one common path, each with its own drive C and ws.id, each in
# its own session (80 x 25) of the test's own tmux server; the test's work
# folder and its clean-up. Commands act on the current station
# (use_station), 001 unless a test says otherwise. Source it with the
# binary as $1.
set -euo pipefail

binary=$(realpath "$1")
export LC_ALL=C.UTF-8
work=$(mktemp -d)
socket="$work/tmux.socket"  # inside the work folder, so the clean-up removes it
common="$work/common"
mkdir -p "$common"
current=001

source "$(dirname "${BASH_SOURCE[0]}")/parameters.sh"
write_parameters

# A process id with its start time names one process and no later one.
started_at() { cut -d' ' -f22 "/proc/$1/stat" 2>/dev/null; }

# register_headless pid: end_stations ends that station.
register_headless() { echo "$1 $(started_at "$1")" >>"$work/headless.pids"; }

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# end_stations [socket]: ends every station's session of that tmux server
# (this test's unless given) and every station without a screen of its work
# folder, and waits (10 s at most) until the programs have ended: one still
# ending may write in the common path while it goes.
end_stations() {
  local server=${1:-$socket} programs pane i pid
  programs=$(for pane in $(tmux -S "$server" list-panes -a -F '#{pane_pid}' 2>/dev/null); do
    pgrep -P "$pane" -x tessaron || true
  done)
  tmux -S "$server" kill-server 2>/dev/null || true
  local started
  while read -r pid started; do
    # Only the station itself: with pid_max at 32768 its number may be
    # another test's station by now, so the start time must match too.
    [ "$(started_at "$pid")" = "$started" ] || continue
    kill -TERM "$pid" 2>/dev/null || true
    programs+=" $pid"
  done < <(cat "$(dirname "$server")/headless.pids" 2>/dev/null)
  for i in $(seq 100); do
    [ -n "$programs" ] && kill -0 $programs 2>/dev/null || return 0
    sleep 0.1
  done
}

# What else a test set up goes at exit, step by step, once the stations
# have ended; a step that finds the work folder still in use (a mount
# beneath it) keeps it.
teardown_steps=()
keep_work=""
cleanup() {
  end_stations
  local step
  for step in "${teardown_steps[@]}"; do "$step" || true; done
  [ -n "$keep_work" ] || rm -rf "$work"
}
trap cleanup EXIT

# A station's own folder: its drive C, its start script, the terminal
# settings before and after, and the exit code once it has ended. Where a
# station runs elsewhere (on a host of the test LAN), its starter says so.
declare -A station_home
station_dir() { printf '%s' "${station_home[$1]:-$work/station-$1}"; }

# A command the program runs under, such as a change of user; none unless a test sets it.
station_prefix=""

# start_station [id [group [directory]]]: starts a station in the common path
# (or the directory given). The session outlives the program, so the screen
# after it ends can be read. Makes the station current.
start_station() {
  local id=${1:-001} group=${2:-MAINGRP} start_dir=${3:-$common} dir display_settings
  dir=$(station_dir "$id")
  mkdir -p "$dir/drive-c"
  rm -f "$dir/stty.before" "$dir/stty.after" "$dir/exit"
  # A test that wrote the identity itself (tessaron --id) keeps it.
  [ -n "${own_identity:-}" ] || printf '%s %s\r\n' "$id" "$group" >"$dir/drive-c/ws.id"
  display_settings="-u DISPLAY -u WAYLAND_DISPLAY"
  if [ "${e2e_display:-text}" = pixel ]; then
    start_window_system "$dir"
    display_settings=$(pixel_display_settings "$dir")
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

# write_headless_script dir start_dir command...: dir/run.sh, which runs the
# command (a station without a screen) in start_dir as a service manager
# would: no terminal, an empty standard input, standard error in dir/stderr,
# and SIGINT at its default although the script runs in the background. Its
# process id goes to dir/pid and to the work folder's list, which
# end_stations ends; its exit code to dir/exit.
write_headless_script() {
  local dir=$1 start_dir=$2
  shift 2
  cat >"$dir/run.sh" <<SCRIPT
set -m
cd "$start_dir"
: >"$dir/stdin"
env --default-signal=INT $* <"$dir/stdin" >"$dir/stdout" 2>"$dir/stderr" &
echo \$! >"$dir/pid"
echo "\$! \$(cut -d' ' -f22 /proc/\$!/stat)" >>"$work/headless.pids"
wait \$!
echo \$? >"$dir/exit"
SCRIPT
}

# start_headless_station [id [group [directory]]]: starts a station without
# a screen (--station) in the common path (or the directory given), in the
# background. Makes the station current; station_log shows what it wrote.
start_headless_station() {
  local id=${1:-001} group=${2:-MAINGRP} start_dir=${3:-$common} dir
  dir=$(station_dir "$id")
  mkdir -p "$dir/drive-c"
  rm -f "$dir/exit" "$dir/pid"
  [ -n "${own_identity:-}" ] || printf '%s %s\r\n' "$id" "$group" >"$dir/drive-c/ws.id"
  write_headless_script "$dir" "$start_dir" $station_prefix env -u DISPLAY -u WAYLAND_DISPLAY \
    TESSARON_DRIVE_C="$dir/drive-c" "$binary" --station
  bash "$dir/run.sh" &
  current=$id
  wait_until "station $id has started" test -s "$dir/pid"
}

# The current station's standard error, when it runs without a screen.
station_log() { cat "$(station_dir "$current")/stderr" 2>/dev/null; }

# start_stations id...: each station in the common path, or with
# TESSARON_E2E_STATIONS=lan each on a host of the test LAN.
start_stations() {
  if [ "${TESSARON_E2E_STATIONS:-local}" = lan ]; then
    start_stations_on_lan "$@"
    return
  fi
  local id
  for id in "$@"; do start_station "$id"; done
}

use_station() { current=$1; }

# The current station's program, while it runs.
station_program_pid() {
  local shell_pid
  shell_pid=$(tmux -S "$socket" display-message -p -t "station-$current:" '#{pane_pid}') || return 1
  pgrep -P "$shell_pid" -x tessaron
}

# The process id of the current station's program.
station_pid() {
  local shell_pid
  if [ -s "$(station_dir "$current")/pid" ]; then
    cat "$(station_dir "$current")/pid"
    return
  fi
  shell_pid=$(tmux -S "$socket" display-message -p -t "station-$current:" '#{pane_pid}')
  pgrep -P "$shell_pid" -x tessaron || pgrep -P "$shell_pid" | head -n 1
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
