# With TESSARON_E2E_DISPLAY=pixel the stations show their screen in a pixel
# window instead of the terminal, each on an Xvfb server of its own: keys go
# in with xdotool and the screen is read from the cell text the station
# saves on SIGUSR1.

e2e_display=${TESSARON_E2E_DISPLAY:-text}
if [ "$e2e_display" = pixel ]; then
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
    echo "SKIP: Xvfb and xdotool are needed for the pixel display" >&2
    exit 77
  }
fi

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

# pixel_display_settings dir: a station's settings for its window on its own server.
pixel_display_settings() {
  local dir=$1
  # The X and D-Bus client libraries SDL loads keep allocations to the end,
  # some in libraries unloaded by then: the leak check would blame them.
  printf '%s' "-u WAYLAND_DISPLAY DISPLAY=$(cat "$dir/xdisplay") TESSARON_SCREENSHOT=$dir/screen.png"
  printf '%s' " ASAN_OPTIONS=detect_leaks=0"
}

stop_window_systems() {
  local server
  for server in "$work"/station-*/xvfb.pid; do
    [ -s "$server" ] && kill "$(cat "$server")" 2>/dev/null || true
  done
}
teardown_steps+=(stop_window_systems)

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

# pixel_keys key...: into the current station's window.
pixel_keys() {
  local xdisplay
  xdisplay=$(cat "$(station_dir "$current")/xdisplay")
  # The window fills the screen: the pointer in it gives it the keys.
  DISPLAY=$xdisplay xdotool mousemove 320 240
  DISPLAY=$xdisplay xdotool_keys "$@"
}

# catches_screen_shot pid: the program has set up its screen shot: until
# then SIGUSR1 (signal 10, bit 9 of the caught mask) would end it.
catches_screen_shot() {
  local caught
  caught=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null) && [ -n "$caught" ] &&
    (((16#$caught >> 9) & 1))
}

# pixel_screen: the cell text the current station saves of its window; fails
# while its program does not run, has not set up its screen shot yet, or
# saves nothing.
pixel_screen() {
  local pid saved
  pid=$(station_program_pid) && catches_screen_shot "$pid" || return 1
  saved="$(station_dir "$current")/screen.png.txt"
  rm -f "$saved"
  kill -USR1 "$pid" 2>/dev/null || true
  for _ in $(seq 50); do
    [ -s "$saved" ] && break
    sleep 0.05
  done
  [ -s "$saved" ] && cat "$saved"
}
