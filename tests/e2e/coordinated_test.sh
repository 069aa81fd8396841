# Four stations on one common path: one leaves wait mode and coordinates a
# NIC test, the other three run it; the raw data, the statistics report and
# its window; Stop Loads ends the waiting stations, Quit clears the
# coordination files.
source "$(dirname "$0")/lib.sh"
write_parameters 0 3 20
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
collected() { [ ! -e "$common/fileopt.sem" ] && [ ! -e "$common/evalopt.sem" ] && [ -s "$common/raw.dat" ]; }
wait_until "the coordinator has collected the results" collected
expect_at 31 7 "4096 Byte Transfers"
expect_at 39 19 "NIC Throughput Test"
expect_at 61 19 "Done"
leftover=$(find "$common" -iname 'yxzvq*' -o -iname '*.sem')
[ -z "$leftover" ] || fail "files left in the common path: $leftover"

# One header block, then the records in station-ID order, ignoring case.
raw="$common/raw.dat"
[ "$(wc -l <"$raw")" = 24 ] || fail "raw.dat holds $(wc -l <"$raw") lines, not 20 + 4: $(cat -A "$raw")"
grep -qP '^[A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3]\d \d\d:\d\d:\d\d \d{4}\r$' <(sed -n 2p "$raw") ||
  fail "not an asctime date line: $(sed -n 2p "$raw" | cat -A)"
printf '%s\r\n' "@@@" "DATE" "User Name  :	 User Name " "LAN Tested :	 LAN Name " "Test File  :	 512 kb" \
  "IO Blocks  :	 1 b" "Do Writes  :	 Y " "Sequential :	 Y " "R/W Ratio  :	 1 " "NT Blocks  :	 4096 b" \
  "Test Length:	 0 minutes" "Variance   :	 3 seconds" "Blank Int. :	 20 minutes" "Common Path:	 . " \
  "Data File  :	 raw.dat " "Batch File :	 batch.dat " "Stats File :	 stat.dat " "Comment    :	 $comment " \
  "Test Type  :	 NIC Throughput" "@@@" >"$work/header.expected"
diff <(sed -n 1,20p "$raw" | sed '2s/.*/DATE\r/') "$work/header.expected" >&2 || fail "the raw data header differs"
sed -n '21,$p' "$raw" | cut -f1 >"$work/ids"
printf '%s\n' 010 a01 A02 B07 | diff "$work/ids" - >&2 || fail "records not in station-ID order"
throughputs=()
while IFS=$'\t' read -r id throughput _ reads seconds _; do
  [ "$reads" = 400 ] || fail "station $id read $reads blocks, not one batch of 400"
  [ "$throughput" = "$(nic_throughput 4096 "$reads" "$seconds")" ] || fail "station $id: throughput $throughput"
  throughputs+=("$throughput")
done < <(sed -n '21,$p' "$raw")
grep -cP '^\w{3}\t\d+\t0\t400\t\d+\t0\.00000\t\d\.\d{5}\r$' "$raw" | grep -qx 4 || fail "malformed records: $(cat -A "$raw")"

# The waiting stations poll again under their result windows.
for id in "${waiting[@]}"; do
  use_station "$id"
  expect_at 31 7 "4096 Byte Transfers"
  expect_at 36 15 "    Ok    "
  expect_at 61 19 "Waiting..."
done

use_station "$coordinator"
expect_final_statistics "$(f32_sum "${throughputs[@]}")" 4 "$raw"
keys Enter
expect_at 32 7 "                "

keys M-p s
expect_at 39 19 "No Test Selected"
expect_at 61 19 "Idle"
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
