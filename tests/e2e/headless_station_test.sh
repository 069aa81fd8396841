# Four stations without a screen (--station, as a service runs them) and a
# coordinator on a terminal run a coordinated NIC test and an I/O test: each
# station's standard error holds the lines of its tests and their results.
# One sent SIGTERM while it waits for the I/O go gives back its files,
# its test file among them; Stop Loads ends the others with 255 and, once
# the coordinator has quit, nothing of theirs is left in the common path.
# One started without a ws.id ends with 255 and its message on standard
# error. On one common path, and with TESSARON_E2E_STATIONS=lan each on a
# host of the test LAN, running the binary the server holds.
source "$(dirname "$0")/lib.sh"
poll_seconds=180  # the I/O test's two 20-second counts before its go
write_parameters io_file_size_kb=64 io_block_size=4096 sequential=0 rw_ratio=3 test_length_min=0 variance_sec=3
headless=(B07 a01 010 C03)
coordinator=A02
on_lan() { [ "${TESSARON_E2E_STATIONS:-local}" = lan ]; }
if on_lan; then make_lan $((${#headless[@]} + 1)); fi

waits() { station_log | grep -q "Waiting: Waiting for test identification from Coordinator station"; }
host=1
for id in "${headless[@]}"; do
  if on_lan; then start_headless_station_on "$host" "$id"; else start_headless_station "$id"; fi
  wait_until "station $id waits" waits
  host=$((host + 1))
done
if on_lan; then start_station_on "$host" "$coordinator"; else start_station "$coordinator"; fi
expect_start_screen

# expect_told id pattern...: station id's standard error holds a line of
# each pattern (extended regular expressions after its time and ID).
expect_told() {
  local id=$1 pattern
  shift
  use_station "$id"
  for pattern in "$@"; do
    station_log | grep -qE "^[0-9-]{10} [0-9:.]{12} $id $pattern\$" ||
      fail "station $id did not tell /$pattern/; it told: $(station_log)"
  done
}

use_station "$coordinator"
leave_wait_mode
start_coordinated_test n "Headless NIC"
wait_until "the coordinator has collected the NIC results" collected
expect_section "$common/raw.dat" "NIC Throughput" 010 a01 A02 B07 C03
for id in "${headless[@]}"; do
  expect_told "$id" 'mode "Test Station"' 'test "NIC Throughput Test"' 'state "Running"' \
    'Status Message: NIC Throughput Test \| Block Size = 4096 bytes \| Test Length = 0 minutes \| Starting Test\.\.\.' \
    '4096 Byte Transfers: Reads = 400 \| Seconds = [0-9]+ \| Sec/Reads = [0-9.]+ \| Throughput = [0-9]+ bits/sec.*' \
    'state "Done"' 'run: started [+-][0-9]+\.[0-9]{2} ms from the common instant; reads p50 [0-9.]+ ms, p99 [0-9.]+ ms'
done
# Its progress too, at the load's start.
expect_told B07 'progress "0:00 of 0:00"'

use_station "$coordinator"
start_coordinated_test i "Headless I/O"
count() { find "$common" -maxdepth 1 -iname "$1" | wc -l; }
all_built() { [ "$(count 'sts*.sem')" = 5 ]; }
wait_until "every station has built its test file" all_built
use_station C03
killed_pid=$(station_pid)
kill -TERM "$killed_pid"
expect_exit 143
# Its last line says why it ended, in the time stamp's form the others have.
station_log | tail -n 1 | grep -qE "^$(date +%Y-%m-%d) [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} C03 Ends on SIGTERM$" ||
  fail "station C03's last line: $(station_log | tail -n 1)"
[ ! -e "$common/iotC03.x\$x" ] || fail "the station ended by SIGTERM left its test file"
[ ! -e "$common/.tessaron-present.C03" ] || fail "the station ended by SIGTERM left its presence file"
if compgen -G "$common/.tessaron-clock.*.$killed_pid" >/dev/null; then fail "SIGTERM left the station's clock file"; fi

use_station "$coordinator"
expect_at 9 9 "Warning: no result from 1 of 5 expected stations:"
expect_at 9 10 "C03"
keys Enter
wait_until "the coordinator has collected the I/O results" collected
sed -n '/Headless I\/O/,$p' "$common/raw.dat" | grep -cP '^\w{3}\t' | grep -qx 4 ||
  fail "the I/O section does not hold the four records: $(cat -A "$common/raw.dat")"
for id in B07 a01 010; do
  expect_told "$id" 'test "I/O Throughput Test"' 'state "Making Test File"' \
    'Status Message: Test File Done \| Waiting for all stations to complete \| before starting main test' \
    '4096 Byte I/O Moves: Writes = [0-9]+ \| Reads = [0-9]+ \| Seconds = [0-9]+ \| Throughput = [0-9]+ bits/sec.*'
done

use_station "$coordinator"
keys M-p s
expect_at "$state_column" 19 "Idle"
for id in B07 a01 010; do
  use_station "$id"
  expect_exit 255
  station_log | tail -n 1 | grep -q " $id Ends with exit code 255: Stop Loads (notest.sem in the common path)$" || fail "station $id's last line: $(station_log | tail -n 1)"
done
use_station "$coordinator"
keys M-f q
expect_exit 0
leftover=$(find "$common" -maxdepth 1 \( -name '.tessaron-*' -o -iname '*.sem' -o -iname 'yxzvq*' -o -iname 'iot*' \))
[ -z "$leftover" ] || fail "files left in the common path: $leftover"

# Without its identity a station ends before it touches the common path.
: >"$common/nttest.sem"
own_identity=1
rm -f "$(station_dir C03)/drive-c/ws.id"
if on_lan; then start_headless_station_on 4 C03; else start_headless_station C03; fi
use_station C03
expect_exit 255
station_log | grep -qx "Station ID Initialization failed" || fail "no identity message: $(station_log)"
[ -e "$common/nttest.sem" ] || fail "a station without its identity cleared the common path"
echo PASS
