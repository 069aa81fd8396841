# Taking a LAN down waits for its stations' programs: one that is still
# ending when its session goes (as a station does on SIGHUP) writes in its
# folders before they are removed, and then the work folder, its mounts
# and its namespaces are gone.
source "$(dirname "$0")/lib.sh"
outside=$(mktemp -d)
remove_outside() { rm -rf "$outside"; }
teardown_steps+=(remove_outside)

make_lan 1
# A station program that takes a second to end and then writes its drive C,
# started as the build's binary is.
mkdir "$outside/bin"
binary="$outside/bin/tessaron"
cat >"$binary" <<SCRIPT
#!/bin/bash
ending() {
  sleep 1
  if echo ended >"\$TESSARON_DRIVE_C/ended"; then echo written >"$outside/late"; else echo lost >"$outside/late"; fi
  exit 0
}
trap ending HUP TERM
while :; do sleep 0.1; done
SCRIPT
chmod +x "$binary"
start_station_on 1 001
wait_until "the station's program runs" station_program_pid

take_down $$ "$work"
[ "$(cat "$outside/late" 2>/dev/null)" = written ] || fail "the program's last write found its folder gone"
[ ! -e "$work" ] || fail "the work folder is left: $(find "$work" | head)"
[ -z "$(ip netns list | grep -E "^tl$$[swh]")" ] || fail "namespaces are left: $(ip netns list)"
echo PASS
