# Four stations coordinate a NIC test: one leaves wait mode and starts it
# from its menus, the other three run it; raw.dat and stat.dat hold every
# record, exact, and the statistics window shows them; Stop Loads ends the
# waiting stations, Quit clears the coordination files. On one common path,
# and with TESSARON_E2E_STATIONS=lan on four hosts of the test LAN over
# sshfs, each running the binary the server holds.
source "$(dirname "$0")/lib.sh"
write_parameters test_length_min=0 variance_sec=5
waiting=(B07 a01 010)
coordinator=A02
start_stations "${waiting[@]}" "$coordinator"
expect_start_screens "${waiting[@]}" "$coordinator"

use_station "$coordinator"
leave_wait_mode
keys M-p n
expect_at 34 7 "Test Comment"
expect_at 19 8 "Enter Test Comment:"
comment="Four stations on one LAN"
keys -l "$comment"
expect_at 19 9 "$comment"
keys Enter Enter

# Done once the locks are released; the coordinator's own result stays shown.
wait_until "the coordinator has collected the results" collected
expect_at 31 7 "4096 Byte Transfers"
expect_at "$test_column" 19 "NIC Throughput Test"
expect_at "$state_column" 19 "Done"
leftover=$(find "$common" -iname 'yxzvq*' -o -iname '*.sem')
[ -z "$leftover" ] || fail "files left in the common path: $leftover"

# One header block, then the records in station-ID order, ignoring case.
raw="$common/raw.dat"
expect_section "$raw" "NIC Throughput" 010 a01 A02 B07
grep -qP '^[A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3]\d \d\d:\d\d:\d\d \d{4}\r$' <(sed -n 2p "$raw") ||
  fail "not an asctime date line: $(sed -n 2p "$raw" | cat -A)"
expect_raw_header "$raw" "NIC Throughput" "$comment" 512 1 Y 1 5
check_nic_records "$raw"
# What each station saw of its run goes beside raw.dat, which stays as it was.
expect_runs "$raw" reads 010 a01 A02 B07
expect_report_latencies "$raw" read 010 a01 A02 B07
# And each station's throughput second by second, from the common instant:
# a test of 0 minutes fits in its first second.
expect_series "$raw" 4096 010 a01 A02 B07
expect_report_timeline "$raw" 4096 010 a01 A02 B07
# The coordinator's progress line says how the stations ran together.
expect_run_summary '^(All )?4 stations (ran )?together (for )?[0-9]+\.[0-9]{2} of [0-9.]+ s, (started )?within [0-9]+\.[0-9] ms(, clocks)? \+-[0-9]+\.[0-9] ms'

# The waiting stations poll again under their result windows.
for id in "${waiting[@]}"; do
  use_station "$id"
  expect_at 31 7 "4096 Byte Transfers"
  expect_at 36 15 "    Ok    "
  expect_at "$state_column" 19 "Waiting..."
done
# On the test LAN every station read the file on the server, not a copy in
# its own memory: a result measured through the cache says so in its window.
if [ "${TESSARON_E2E_STATIONS:-local}" = lan ]; then
  for id in "${waiting[@]}" "$coordinator"; do
    use_station "$id"
    if screen | grep -qi cache; then fail "station $id measured through its cache: $(screen)"; fi
  done
fi

use_station "$coordinator"
expect_final_statistics "$(f32_sum "${throughputs[@]}")" 4 "$raw"
keys Enter
expect_at 32 7 "                "

keys M-p s
expect_at "$test_column" 19 "No Test Selected"
expect_at "$state_column" 19 "Idle"
for id in "${waiting[@]}"; do
  use_station "$id"
  expect_exit 255
done
[ -e "$common/notest.sem" ] || fail "notest.sem is gone before the coordinator ends"

use_station "$coordinator"
keys M-f q
expect_exit 0
leftover=$(find "$common" -iname '*.sem')
[ -z "$leftover" ] || fail "coordination files left after Quit: $leftover"
echo PASS
