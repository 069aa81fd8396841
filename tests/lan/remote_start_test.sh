# The README's recipes for stations without systemd, run as written (the
# host list and the common path put in) from an admin host over ssh: pdsh
# starts the stations of two hosts and plain ssh one more, each command
# returns while its stations wait, every station takes part in a
# coordinated NIC test, and the stop recipe ends them all, each saying so
# in the last line of its own log.
source "$(dirname "$0")/lib.sh"
command -v pdsh >/dev/null || skip "pdsh is not installed"
command -v unshare >/dev/null || skip "unshare is not installed"
write_parameters test_length_min=0 variance_sec=3
make_lan 4
source "$lan_lib/ssh_hosts.sh"
for n in 1 2 3; do ssh_host "$n"; done

# recipe after [hosts]: runs the README's block, which must return within 30 s.
recipe() {
  local started took
  readme_block "$1" "${2:-}" >"$work/recipe.sh"
  started=$(date +%s%N)
  as_admin timeout 30 bash -e "$work/recipe.sh" >"$work/recipe.out" 2>&1 ||
    fail "the recipe after \"$1\" did not return ($?): $(cat "$work/recipe.sh" "$work/recipe.out")"
  took=$(((($(date +%s%N) - started)) / 1000000))
  echo "the recipe after \"$1\" returned in $took ms"
}
log_of() { printf '%s' "$(host_home "$1")/tessaron-station.log"; }
waits() { grep -q " $(printf '%03d' "$1") Waiting: Waiting for test identification" "$(log_of "$1")" 2>/dev/null; }

recipe "Without systemd, start each" 'ws[001-002]'
recipe "With plain ssh:" ws003
for n in 1 2 3; do wait_until "the station on $(host_name "$n") waits" waits "$n"; done
# Each still waits: none of them ended when its remote shell did.
for n in 1 2 3; do
  ! grep -q " Ends " "$(log_of "$n")" || fail "the station on $(host_name "$n") ended: $(cat "$(log_of "$n")")"
done

start_station_on 4 A04
expect_start_screen
leave_wait_mode
start_coordinated_test n "started by pdsh"
poll_seconds=120
wait_until "the coordinator has collected the NIC results" collected
expect_section "$common/raw.dat" "NIC Throughput" 001 002 003 A04

recipe "Quit clears it. Without a coordinator"
stopped() { tail -n 1 "$(log_of "$1")" | grep -q " Ends with exit code 255: Stop Loads (notest.sem in the common path)$"; }
for n in 1 2 3; do wait_until "the station on $(host_name "$n") ends" stopped "$n"; done
gone() { [ -z "$(find "$common" -maxdepth 1 -name '.tessaron-present.00*' -o -name '.tessaron-clock.ws00*')" ]; }
wait_until "the stations' own files are gone" gone
echo PASS
