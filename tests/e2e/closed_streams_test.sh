# A station started with its standard streams closed (2>&-, as some service
# managers and shells leave them) holds /dev/null in their place, so no file
# it opens in the common path takes their numbers and its log lines go nowhere.
source "$(dirname "$0")/lib.sh"
dir=$(station_dir 001)
mkdir -p "$dir/drive-c"
printf '001 MAINGRP\r\n' >"$dir/drive-c/ws.id"
(cd "$common" && exec env -u DISPLAY -u WAYLAND_DISPLAY TESSARON_DRIVE_C="$dir/drive-c" \
  "$binary" --station <&- >&- 2>&-) &
pid=$!
register_headless "$pid"
wait_until "the station waits" test -e "$common/.tessaron-present.001"
for descriptor in 0 1 2; do
  target=$(readlink "/proc/$pid/fd/$descriptor" || true)
  [ "$target" = /dev/null ] || fail "descriptor $descriptor holds '${target:-nothing}', not /dev/null"
done
kill -TERM "$pid"
wait "$pid" || true
[ ! -e "$common/.tessaron-present.001" ] || fail "the station's presence file is left"
echo PASS
