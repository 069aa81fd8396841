# Four stations run a coordinated I/O test from the menus of one of them:
# every station builds its test file and reports it, the coordinator's two
# balanced counts give the go, every station reads and writes its file at
# random and writes its record; raw.dat and stat.dat hold every record,
# exact, and no station report, decision or test file is left. On one
# common path, and with TESSARON_E2E_STATIONS=lan on four hosts of the test
# LAN over sshfs, each building its file on the server.
source "$(dirname "$0")/lib.sh"
# The coordinator counts the stations' reports every 20 s and gives the go
# after two counts in a row agree: about a minute on a quiet LAN.
poll_seconds=180
# 64 KB files, 4096-byte blocks, random reads and writes, 3 reads a write.
write_parameters io_file_size_kb=64 io_block_size=4096 sequential=0 rw_ratio=3 test_length_min=0 variance_sec=3
waiting=(B07 a01 010)
coordinator=A02
start_stations "${waiting[@]}" "$coordinator"
expect_start_screens "${waiting[@]}" "$coordinator"

use_station "$coordinator"
leave_wait_mode
comment="I/O on four stations"
start_coordinated_test i "$comment"

count() { find "$common" -maxdepth 1 -iname "$1" | wc -l; }
all_built() { [ "$(count 'sts*.sem')" = 4 ] && [ "$(count 'iot*.x$x')" = 4 ]; }
wait_until "every station has built its test file" all_built
[ "$(count 'stb*.sem')" = 4 ] || fail "not every station reported that it began"
[ "$(count 'stf*.sem')" = 0 ] || fail "a station reported a failure: $(find "$common" -maxdepth 1 -iname 'stf*.sem')"
for id in "${waiting[@]}" "$coordinator"; do
  [ "$(stat -c %s "$common/iot$id.x\$x")" = 65536 ] || fail "station $id's test file is not 64 KB"
done
[ ! -e "$common/iot_yes.sem" ] || fail "the go came before two balanced counts"

wait_until "the coordinator has collected the results" collected
expect_at 31 7 "4096 Byte I/O Moves"
expect_at "$test_column" 19 "I/O Throughput Test"
expect_at "$state_column" 19 "Done"
leftover=$(find "$common" -maxdepth 1 \( -iname 'st*.sem' -o -iname 'iot_*.sem' -o -iname 'iot*.x$x' \
  -o -iname '*.sem' -o -iname 'yxzvq*' \))
[ -z "$leftover" ] || fail "files left in the common path: $leftover"

raw="$common/raw.dat"
expect_section "$raw" "I/O Throughput" 010 a01 A02 B07
expect_raw_header "$raw" "I/O Throughput" "$comment" 64 4096 N 3 3
check_io_records "$raw"
expect_runs "$raw" "reads writes" 010 a01 A02 B07
expect_report_latencies "$raw" "read write" 010 a01 A02 B07
use_station "$coordinator"
expect_run_summary '^ *(All )?4 stations (ran )?together (for )?[0-9]+\.[0-9]{2} of [0-9.]+ s, (started )?within [0-9]+\.[0-9] ms'

for id in "${waiting[@]}"; do
  use_station "$id"
  expect_at 31 7 "4096 Byte I/O Moves"
  expect_at "$state_column" 19 "Waiting..."
done

use_station "$coordinator"
expect_final_statistics "$(f32_sum "${throughputs[@]}")" 4 "$raw"
echo PASS
