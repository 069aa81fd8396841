# A station whose run file cannot be written (a directory planted in its
# place) still gives its record; the others' runs are kept beside raw.dat
# and the report names the station without one. A run line broken by hand
# afterwards is told, and that station is named too, the rest intact.
source "$(dirname "$0")/lib.sh"
write_parameters test_length_min=0 variance_sec=3
coordinator=C03
start_stations 001 002 "$coordinator"
expect_start_screens 001 002 "$coordinator"
mkdir "$common/yxzvq002.run"

use_station "$coordinator"
leave_wait_mode
start_coordinated_test n
wait_until "the coordinator has collected the results" collected
expect_at "$state_column" 19 "Done"
raw="$common/raw.dat"
expect_section "$raw" "NIC Throughput" 001 002 "$coordinator"
expect_runs "$raw" reads 001 "$coordinator"
# The coordinator names the station it has no run of.
expect_run_summary '; no run( record)?: 002 *$'

report_tool="$(dirname "$binary")/tessaron-report"
runs_line() { "$report_tool" "$raw" --test 1 2>"$work/report.err" | grep '^Runs: '; }
runs_line | grep -qE '; no run( record)?: 002$' || fail "the report does not name 002: $(runs_line)"
[ ! -s "$work/report.err" ] || fail "the report warned: $(cat "$work/report.err")"

sed -i '2s/reads=[^\t\r]*/reads=broken/' "$raw.runs"
runs_line | grep -q '; no run record: 001 002$' || fail "the report does not name 001 and 002: $(runs_line)"
grep -qx 'tessaron-report: .*raw.dat.runs:2: not a run record (its reads are no latency histogram): left out' \
  "$work/report.err" || fail "the broken line is not told: $(cat "$work/report.err")"
"$report_tool" "$raw" --csv "$work/out.csv" 2>/dev/null
python3 - "$work/out.csv" "$coordinator" <<'PY' || fail "the others' runs are not intact: $(cat "$work/out.csv")"
import csv, sys
rows = {row["station"]: row for row in csv.DictReader(open(sys.argv[1]))}
assert rows["001"]["read_p50_us"] == "" and rows["002"]["read_p50_us"] == "", rows
assert float(rows[sys.argv[2]]["read_p50_us"]) > 0, rows
PY
echo PASS
