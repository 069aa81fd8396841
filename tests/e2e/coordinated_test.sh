# Four stations on one common path: one leaves wait mode and coordinates a
# NIC test, the other three run it; the raw data, the statistics report and
# its window; Stop Loads ends the waiting stations, Quit clears the
# coordination files.
source "$(dirname "$0")/lib.sh"
write_parameters test_length_min=0 variance_sec=3
waiting=(B07 a01 010)
coordinator=A02
for id in "${waiting[@]}" "$coordinator"; do start_station "$id"; done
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
[ "$(wc -l <"$raw")" = 24 ] || fail "raw.dat holds $(wc -l <"$raw") lines, not 20 + 4: $(cat -A "$raw")"
grep -qP '^[A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3]\d \d\d:\d\d:\d\d \d{4}\r$' <(sed -n 2p "$raw") ||
  fail "not an asctime date line: $(sed -n 2p "$raw" | cat -A)"
expect_raw_header "$raw" "NIC Throughput" "$comment" 512 1 Y 1 3
expect_record_ids "$raw" 010 a01 A02 B07
check_nic_records "$raw"

# The waiting stations poll again under their result windows.
for id in "${waiting[@]}"; do
  use_station "$id"
  expect_at 31 7 "4096 Byte Transfers"
  expect_at 36 15 "    Ok    "
  expect_at "$state_column" 19 "Waiting..."
done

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
