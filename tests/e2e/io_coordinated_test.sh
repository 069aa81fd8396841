# Four stations on one common path run a coordinated I/O test: every one
# builds its test file, the coordinator's two balanced counts give the go,
# every station reads and writes its file at random and writes its record,
# and afterwards no station report, decision or test file is left.
source "$(dirname "$0")/lib.sh"
poll_seconds=90  # the coordinator counts the stations' reports every 20 s
# 64 KB files, 4096-byte blocks, random reads and writes, 3 reads a write.
write_parameters io_file_size_kb=64 io_block_size=4096 sequential=0 rw_ratio=3 test_length_min=0 variance_sec=3
waiting=(B07 a01 010)
coordinator=A02
for id in "${waiting[@]}" "$coordinator"; do start_station "$id"; done
expect_start_screens "${waiting[@]}" "$coordinator"

use_station "$coordinator"
leave_wait_mode
start_coordinated_test i "I/O on four stations"

count() { find "$common" -maxdepth 1 -iname "$1" | wc -l; }
all_built() { [ "$(count 'sts*.sem')" = 4 ] && [ "$(count 'iot*.x$x')" = 4 ]; }
wait_until "every station has built its test file" all_built
[ "$(count 'stb*.sem')" = 4 ] || fail "not every station reported that it began"
[ "$(count 'stf*.sem')" = 0 ] || fail "a station reported a failure"
for id in "${waiting[@]}"; do
  [ "$(stat -c %s "$common/iot$id.x\$x")" = 65536 ] || fail "station $id's test file is not 64 KB"
done
[ ! -e "$common/iot_yes.sem" ] || fail "the go came before two balanced counts"

wait_until "the coordinator has collected the results" collected
expect_at 31 7 "4096 Byte I/O Moves"
expect_at 39 19 "I/O Throughput Test"
expect_at 61 19 "Done"
leftover=$(find "$common" -iname 'st*.sem' -o -iname 'iot*' -o -iname '*.sem' -o -iname 'yxzvq*')
[ -z "$leftover" ] || fail "files left in the common path: $leftover"

raw="$common/raw.dat"
[ "$(wc -l <"$raw")" = 24 ] || fail "raw.dat holds $(wc -l <"$raw") lines, not 20 + 4: $(cat -A "$raw")"
sed -n 19p "$raw" | grep -qx $'Test Type  :\t I/O Throughput\r' || fail "not an I/O section: $(sed -n 19p "$raw" | cat -A)"
sed -n 18p "$raw" | grep -qx $'Comment    :\t I/O on four stations \r' || fail "comment: $(sed -n 18p "$raw" | cat -A)"
expect_record_ids "$raw" 010 a01 A02 B07
check_io_records "$raw"

for id in "${waiting[@]}"; do
  use_station "$id"
  expect_at 31 7 "4096 Byte I/O Moves"
  expect_at 61 19 "Waiting..."
done
echo PASS
