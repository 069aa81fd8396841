# A sweep as the README sets it up, on four station hosts over sshfs: each
# station without a screen in a group of its own (G1 to G4), one parameter
# file for every statement, and a batch run whose statements name one, two
# and four groups, one 0-minute NIC test each. tessaron-report --scaling
# reads the three tests as one sweep of 1, 2 and 4 stations, with the p99 of
# their reads from the runs file, in the table, CSV and JSON and as a chart.
source "$(dirname "$0")/lib.sh"
make_lan 5
report_tool="$(dirname "$binary")/tessaron-report"
[ -x "$report_tool" ] || fail "no tessaron-report beside $binary"
write_parameters --to "$common/SWEEP.CFG" test_length_min=0 variance_sec=3
printf '%s\r\n' "NIC SWEEP.CFG G1;" "NIC SWEEP.CFG G1 G2;" "NIC SWEEP.CFG G1 G2 G3 G4;" "!" >"$common/batch.dat"

waits() { station_log | grep -q "Waiting: Waiting for test identification from Coordinator station"; }
for host in 1 2 3 4; do
  start_headless_station_on "$host" "00$host" "G$host"
  wait_until "station 00$host waits" waits
done
start_station_on 5 000  # MAINGRP, a group no statement names
leave_wait_mode
keys M-f r
expect_at 26 7 "WARNING: Starting Batch Run"
keys M-o
# Three tests, a minute apart.
poll_seconds=300
swept() {
  [ ! -e "$common/fileopt.sem" ] && [ ! -e "$common/evalopt.sem" ] && [ ! -e "$common/qrzhxkm.bkp" ] &&
    [ "$(grep -c '^Comment    :	 Batch Run' "$common/raw.dat" 2>/dev/null)" = 3 ]
}
wait_until "the batch run has swept 1, 2 and 4 stations" swept
expect_at "$mode_column" 19 "Interactive"

cd "$work"
"$report_tool" "$common/raw.dat" --scaling >table 2>err || fail "the scaling table failed: $(cat err)"
[ ! -s err ] || fail "the report warned: $(cat err)"
grep -q '^Sweep 1: tests 1-3, NIC Throughput, "Batch Run"; in MB/s$' table || fail "no sweep in the table: $(cat table)"
"$report_tool" "$common/raw.dat" --scaling --csv scaling.csv --json scaling.json --png scaling.png 2>err ||
  fail "the scaling exports failed: $(cat err)"
python3 - <<'PY' || fail "the sweep's exports: $(cat scaling.csv)"
import csv, json
rows = list(csv.DictReader(open("scaling.csv")))
assert [(r["sweep"], r["stations"], r["tests"]) for r in rows] == [("1", "1", "1"), ("1", "2", "2"), ("1", "4", "3")], rows
for row in rows:
    assert float(row["total"]) > 0 and float(row["min"]) <= float(row["median"]) <= float(row["max"]), row
    assert float(row["read_p99_us"]) > 0 and row["write_p99_us"] == "", row
assert rows[0]["gain_percent"] == "" and rows[0]["efficiency_percent"] == "100.000", rows[0]
sweeps = json.load(open("scaling.json"))["sweeps"]
assert len(sweeps) == 1 and sweeps[0]["tests"] == [1, 2, 3], sweeps
saturation = sweeps[0]["saturation_stations"]
assert saturation in (None, 1, 2), saturation
assert str(saturation or "") == rows[0]["saturation_stations"], (saturation, rows[0])
assert [p["stations"] for p in sweeps[0]["points"]] == [1, 2, 4], sweeps
PY
[ "$(head -c 8 scaling.png | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "scaling.png is no PNG"
stop_loads_and_quit 000 001 002 003 004
echo PASS
