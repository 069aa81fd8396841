# A new user's way to the report tool: two stations run a coordinated NIC
# test and an I/O test, the coordinator writes the statistics, and
# tessaron-report turns the same raw data into a table, CSV, JSON and a chart
# whose totals are those of the statistics file.
source "$(dirname "$0")/lib.sh"
report_tool="$(dirname "$binary")/tessaron-report"
[ -x "$report_tool" ] || fail "no tessaron-report beside $binary"
write_parameters test_length_min=0 variance_sec=2
start_station 002
expect_start_screen
start_station 001
leave_wait_mode

coordinate() {  # coordinate menu_key comment: one coordinated test, until the locks are released
  start_coordinated_test "$1" "$2"
  sleep 1
  # The I/O test counts the stations' files every 20 s, twice at least.
  local poll_seconds=120
  wait_until "the coordinator has collected the results" \
    bash -c "[ ! -e '$common/fileopt.sem' ] && [ ! -e '$common/evalopt.sem' ] && [ -s '$common/raw.dat' ]"
  expect_at 61 19 "Done"
  keys Enter
}
coordinate n "NIC of two stations"
coordinate i "I/O of two stations"
keys M-f s
expect_at 32 7 "Final Statistics"
keys Enter

cd "$common"
"$report_tool" raw.dat >"$work/table" 2>"$work/err" || fail "the table run failed: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "messages about a good file: $(cat "$work/err")"
grep -qP '^   1  \d{4}-\d\d-\d\d \d\d:\d\d  NIC           2 +\d+\.\d{3}  MB/s +- .*  NIC of two stations$' "$work/table" ||
  fail "table: $(cat "$work/table")"
grep -qP '^   2  .*  I/O           2 +\d+\.\d{3}  MB/s +\d+\.\d{3} .*  I/O of two stations$' "$work/table" ||
  fail "table: $(cat "$work/table")"
[ "$(awk '{ if (length($0) > most) most = length($0) } END { print most }' "$work/table")" -le 120 ] ||
  fail "the table is wider than 120 columns: $(cat "$work/table")"
"$report_tool" raw.dat --wide >"$work/wide" || fail "the wide table failed"
grep -qP '^   1  \d{4}-\d\d-\d\d \d\d:\d\d:\d\d  NIC Throughput         2 +\d+ bits/s +\d+\.\d{3} +- .*  NIC of two stations$' "$work/wide" ||
  fail "wide table: $(cat "$work/wide")"

"$report_tool" raw.dat --csv results.csv --json results.json --png results.png 2>"$work/err" ||
  fail "the export failed: $(cat "$work/err")"
[ "$(cut -d, -f1,23 results.csv | tr '\n' ' ')" = "test,station 1,001 1,002 2,001 2,002 " ] ||
  fail "CSV rows: $(cat results.csv)"
python3 - "$common" <<'PY' || fail "the JSON totals differ from stat.dat"
import json, re, sys
common = sys.argv[1]
tests = json.load(open(common + "/results.json"))["tests"]
stats = open(common + "/stat.dat", newline="").read()
totals = re.findall(r"Total Throughput = (\d+)\r\nNumber of Work Stations = (\d+)", stats)
assert [(str(t["totals"]["throughput"]), str(t["totals"]["stations"])) for t in tests] == totals, (tests, totals)
assert [t["test_type"] for t in tests] == ["NIC Throughput", "I/O Throughput"]
assert all(r["writes"] > 0 for r in tests[1]["records"]), tests[1]
PY
[ "$(head -c 8 results.png | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "results.png is no PNG"
leftover=$(find "$common" -name '.results*')
[ -z "$leftover" ] || fail "temporary files left: $leftover"
echo PASS
