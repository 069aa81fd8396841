# Four stations, each on its own host over sshfs, run a coordinated I/O test
# from the menus of one of them: every station builds its test file on the
# server and reports it, the coordinator's two balanced counts give the go,
# every station reads and writes its file and writes its record; raw.dat and
# stat.dat hold every record, exact, and no report, decision or test file is
# left on the server.
source "$(dirname "$0")/lib.sh"
make_lan 4
install_binary
# 64 KB files, 4096-byte blocks, random reads and writes, 3 reads a write;
# test length 0, variance 3 s.
write_parameters io_file_size_kb=64 io_block_size=4096 sequential=0 rw_ratio=3 test_length_min=0 variance_sec=3
waiting=(B07 a01 010)
coordinator=A02
start_stations_on_hosts "${waiting[@]}" "$coordinator"
expect_start_screens "${waiting[@]}" "$coordinator"

use_station "$coordinator"
leave_wait_mode
keys M-p i
expect_at 34 7 "Test Comment"
comment="I/O on four hosts"
keys -l "$comment"
expect_at 19 9 "$comment"
keys Enter Enter

# The coordinator counts the stations' reports every 20 s and gives the go
# after two counts in a row agree: about a minute on a quiet LAN.
poll_seconds=180
count() { find "$common" -maxdepth 1 -iname "$1" | wc -l; }
all_built() { [ "$(count 'sts*.sem')" = 4 ] && [ "$(count 'iot*.x$x')" = 4 ]; }
wait_until "every station has built its test file on the server" all_built
[ "$(count 'stb*.sem')" = 4 ] || fail "not every station reported that it began"
[ "$(count 'stf*.sem')" = 0 ] || fail "a station reported a failure: $(find "$common" -maxdepth 1 -iname 'stf*.sem')"
for id in "${waiting[@]}" "$coordinator"; do
  [ "$(stat -c %s "$common/iot$id.x\$x")" = 65536 ] || fail "station $id's test file on the server is not 64 KB"
done
[ ! -e "$common/iot_yes.sem" ] || fail "the go came before two balanced counts"

wait_until "the coordinator has collected the results" collected
expect_at 31 7 "4096 Byte I/O Moves"
expect_at 39 19 "I/O Throughput Test"
expect_at 61 19 "Done"
leftover=$(find "$common" -maxdepth 1 \( -iname 'st*.sem' -o -iname 'iot_*.sem' -o -iname 'iot*.x$x' \
  -o -iname '*.sem' -o -iname 'yxzvq*' \))
[ -z "$leftover" ] || fail "files left on the server: $leftover"

raw="$common/raw.dat"
[ "$(wc -l <"$raw")" = 24 ] || fail "raw.dat holds $(wc -l <"$raw") lines, not 20 + 4: $(cat -A "$raw")"
expect_raw_header "$raw" "I/O Throughput" "$comment" 64 4096 N 3 3
expect_record_ids "$raw" 010 a01 A02 B07
check_io_records "$raw"
grep -cP '^\w{3}\t\d+\t\d+\t\d+\t\d+\t0\.00000\t0\.00000\r$' "$raw" | grep -qx 4 || fail "malformed records: $(cat -A "$raw")"

for id in "${waiting[@]}"; do
  use_station "$id"
  expect_at 31 7 "4096 Byte I/O Moves"
  expect_at 61 19 "Waiting..."
done

use_station "$coordinator"
expect_final_statistics "$(f32_sum "${throughputs[@]}")" 4 "$raw"
echo PASS
