# Checks of what the coordinator collected: raw.dat's header block and
# records, stat.dat, and the numbers as the stations compute them.

# collected [dir]: the coordinator has released its locks in dir (the
# common path unless given) and written raw.dat.
collected() {
  local dir=${1:-$common}
  [ ! -e "$dir/fileopt.sem" ] && [ ! -e "$dir/evalopt.sem" ] && [ -s "$common/raw.dat" ]
}

# expect_raw_header raw type comment file_kb io_block sequential ratio variance:
# raw.dat's first block is the header of a test with those settings (the
# others as write_parameters leaves them), any date.
expect_raw_header() {
  local raw=$1 type=$2 comment=$3 file_kb=$4 io_block=$5 sequential=$6 ratio=$7 variance=$8
  printf '%s\r\n' "@@@" "DATE" "User Name  :	 User Name " "LAN Tested :	 LAN Name " "Test File  :	 $file_kb kb" \
    "IO Blocks  :	 $io_block b" "Do Writes  :	 Y " "Sequential :	 $sequential " "R/W Ratio  :	 $ratio " \
    "NT Blocks  :	 4096 b" "Test Length:	 0 minutes" "Variance   :	 $variance seconds" "Blank Int. :	 20 minutes" \
    "Common Path:	 . " "Data File  :	 raw.dat " "Batch File :	 batch.dat " "Stats File :	 stat.dat " \
    "Comment    :	 $comment " "Test Type  :	 $type" "@@@" >"$work/header.expected"
  diff <(sed -n 1,20p "$raw" | sed '2s/.*/DATE\r/') "$work/header.expected" >&2 || fail "the raw data header differs"
}

# expect_record_ids raw id...: the records after the first header, in this order.
expect_record_ids() {
  local raw=$1
  shift
  sed -n '21,$p' "$raw" | cut -f1 | diff - <(printf '%s\n' "$@") >&2 || fail "records not in station-ID order"
}

# expect_section raw type id...: raw.dat holds one header block of a test of
# that type ("NIC Throughput" or "I/O Throughput") and then a well-formed
# record of each station named, in this order.
expect_section() {
  local raw=$1 type=$2 form
  shift 2
  [ "$(wc -l <"$raw")" = $((20 + $#)) ] || fail "raw.dat holds $(wc -l <"$raw") lines, not 20 + $#: $(cat -A "$raw")"
  [ "$(sed -n '1p;20p' "$raw" | tr -d '\r' | tr '\n' ' ')" = "@@@ @@@ " ] || fail "no header block: $(cat -A "$raw")"
  sed -n 19p "$raw" | grep -qx $'Test Type  :\t '"$type"$'\r' || fail "not a $type section: $(sed -n 19p "$raw" | cat -A)"
  expect_record_ids "$raw" "$@"
  case $type in
    "NIC Throughput") form='^\w{3}\t\d+\t0\t\d+\t\d+\t0\.00000\t\d+\.\d{5}\r$' ;;
    *) form='^\w{3}\t\d+\t\d+\t\d+\t\d+\t0\.00000\t0\.00000\r$' ;;
  esac
  [ "$(sed -n '21,$p' "$raw" | grep -cP "$form")" = $# ] || fail "malformed records: $(cat -A "$raw")"
}

# check_nic_records raw: each record after the header read one batch of 400
# blocks of 4096 bytes and computed its throughput so; sets throughputs.
check_nic_records() {
  local raw=$1 id throughput reads seconds
  throughputs=()
  while IFS=$'\t' read -r id throughput _ reads seconds _; do
    [ "$reads" = 400 ] || fail "station $id read $reads blocks, not one batch of 400"
    [ "$throughput" = "$(nic_throughput 4096 "$reads" "$seconds")" ] || fail "station $id: throughput $throughput"
    throughputs+=("$throughput")
  done < <(sed -n '21,$p' "$raw")
  grep -cP '^\w{3}\t\d+\t0\t400\t\d+\t0\.00000\t\d\.\d{5}\r$' "$raw" | grep -qx "$(sed -n '21,$p' "$raw" | wc -l)" ||
    fail "malformed records: $(cat -A "$raw")"
}

# check_io_records raw: each record after the header moved 4096-byte blocks,
# three reads a write, without per-operation times, and computed its
# throughput so; sets throughputs.
check_io_records() {
  local raw=$1 id throughput writes reads seconds per_write per_read expected
  throughputs=()
  while IFS=$'\t' read -r id throughput writes reads seconds per_write per_read; do
    [ "$writes" -gt 0 ] && [ "$reads" = $((3 * writes)) ] || fail "station $id: $writes writes and $reads reads"
    [ "$per_write $per_read" = $'0.00000 0.00000\r' ] || fail "station $id gave per-operation times"
    expected=$(f32 'b, n, s = map(float, sys.argv[1:]); print("%.0f" % f(b * n / s))' 32768 $((writes + reads)) "$seconds")
    [ "$throughput" = "$expected" ] || fail "station $id: throughput $throughput, not $expected"
    throughputs+=("$throughput")
  done < <(sed -n '21,$p' "$raw")
}

# expect_final_statistics total stations raw: the current station's
# Statistics item shows the total throughput and the number of stations, and
# stat.dat holds the raw data file's header block followed by both.
expect_final_statistics() {
  local total=$1 stations=$2 raw=$3
  keys M-f s
  expect_at 32 7 "Final Statistics"
  expect_at 9 8 "Throughput =  $total bits/sec "
  expect_at 9 9 "Test Stations = $stations "
  {
    sed -n 2,19p "$raw"
    printf '%s\r\n' "Total Throughput = $total" "Number of Work Stations = $stations"
  } | cmp - "$common/stat.dat" || fail "stat.dat differs: $(cat -A "$common/stat.dat")"
}

# The stations compute in 32-bit floats, each result rounded once when stored.
f32() {
  python3 -c 'import struct, sys
def f(x): return struct.unpack("f", struct.pack("f", x))[0]
'"$1" "${@:2}"
}

# nic_throughput block_size reads seconds: T as a capture record holds it.
nic_throughput() { f32 'b, r, s = map(float, sys.argv[1:]); print("%.0f" % f(b * 8.0 * r / s))' "$@"; }

# f32_sum value...: the sum rounded to a 32-bit float after each addition.
f32_sum() {
  f32 't = 0.0
for v in sys.argv[1:]: t = f(t + float(v))
print("%.0f" % t)' "$@"
}

# expect_runs raw kinds id...: the runs file beside raw holds one section,
# keyed by the header's offset (0) and raw.dat's date line, then the run of
# each station named, in this order, started at one instant within a few
# milliseconds of it, its window on the server's clock, its estimate of
# that clock with the bound it holds to (under a second on one machine), and
# a latency histogram of each kind ("reads" or "reads writes") of its operations.
expect_runs() {
  local raw=$1 kinds=$2
  shift 2
  python3 - "$raw" "$kinds" "$@" <<'PY' || fail "the runs file is not as it should be: $(cat -A "$1.runs" 2>&1 | cut -c1-300)"
import sys
raw, kinds, ids = sys.argv[1], sys.argv[2].split(), sys.argv[3:]
date = open(raw, "rb").read().split(b"\r\n")[1].decode()
lines = open(raw + ".runs", "rb").read().decode().split("\r\n")
assert lines[0] == "@@@\t0\t" + date, lines[0]
assert lines[-1] == "" and len(lines) == len(ids) + 2, lines
instants = set()
for line, id in zip(lines[1:], ids):
    station, *cells = line.split("\t")
    fields = dict(cell.split("=", 1) for cell in cells)
    assert station == id, (station, id)
    assert {"instant", "offset", "start", "end", "clock", "bound", *kinds} <= fields.keys(), line
    assert 0 <= float(fields["bound"]) < 1, line
    instants.add(fields["instant"])
    assert abs(float(fields["offset"])) < 0.05, line
    assert float(fields["start"]) <= float(fields["end"]), line
    for kind in kinds:
        count = int(fields[kind].split("/")[0])
        assert count > 0, line
assert len(instants) == 1, instants
PY
}

# expect_run_summary pattern: the current station's progress line (row 21)
# tells how its stations ran together, as the extended regular expression
# says (the spread, the clocks' bound and the overlap), within 78 columns.
expect_run_summary() {
  summary_shows() { screen | sed -n 22p | sed 's/^ *//; s/ *$//' | grep -E "$1" | grep -qE '^.{1,78}$'; }
  wait_until "the run summary matches '$1'" summary_shows "$1"
}

# report_export raw option file: tessaron-report, beside the binary, writes
# the export that the option names into the file, without a warning.
report_export() {
  "$(dirname "$binary")/tessaron-report" "$1" "$2" "$3" 2>"$work/report.err" ||
    fail "the report failed: $(cat "$work/report.err")"
  [ ! -s "$work/report.err" ] || fail "the report warned: $(cat "$work/report.err")"
}

# expect_report_latencies raw kinds id...: tessaron-report, beside the
# binary, exports a p50 and a p99 of each kind ("read", "write") of each
# station named.
expect_report_latencies() {
  local raw=$1 kinds=$2
  shift 2
  report_export "$raw" --csv "$work/runs.csv"
  python3 - "$work/runs.csv" "$kinds" "$@" <<'PY' || fail "the report's percentiles: $(cat "$work/runs.csv")"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
kinds, ids = sys.argv[2].split(), sys.argv[3:]
assert [row["station"] for row in rows] == ids, rows
for row in rows:
    for kind in kinds:
        p50, p99 = float(row[kind + "_p50_us"]), float(row[kind + "_p99_us"])
        assert 0 < p50 <= p99 <= float(row[kind + "_max_us"]), row
    assert 0 <= float(row["overlap_percent"]) <= 100, row
PY
}

# expect_series raw block id...: the series file beside raw holds one
# section under the runs file's key, then the series of each station named,
# in this order, counted from the common instant: the bins of its seconds
# from 0 on, which add up to the one batch of 400 reads of block bytes its
# record holds, each second's p50 and p99 with them.
expect_series() {
  local raw=$1 block=$2
  shift 2
  python3 - "$raw" "$block" "$@" <<'PY' || fail "the series file is not as it should be: $(cat -A "$1.series" 2>&1 | cut -c1-300)"
import sys
raw, block, ids = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
date = open(raw, "rb").read().split(b"\r\n")[1].decode()
lines = open(raw + ".series", "rb").read().decode().split("\r\n")
assert lines[0] == "@@@\t0\t" + date, lines[0]
assert lines[-1] == "", lines[-1]
at = 1
for id in ids:
    station, *cells = lines[at].split("\t")
    fields = dict(cell.split("=", 1) for cell in cells)
    assert station == id and fields["from"] == "instant" and {"instant", "origin", "start", "end"} <= fields.keys(), lines[at]
    bins = [line.split("\t") for line in lines[at + 1:at + 1 + int(fields["bins"])]]
    assert bins and bins[0][0] == "0", bins
    assert sum(int(b[2]) for b in bins) == 400 * block and sum(int(b[4]) for b in bins) == 400, bins
    assert all(b[5] == "-" or 0 < int(b[5]) <= int(b[6]) for b in bins), bins
    at += 1 + len(bins)
assert at == len(lines) - 1, lines[at:]
PY
}

# expect_report_timeline raw block id...: tessaron-report, beside the
# binary, exports a row per second of each station named, in this order,
# with its exact bytes: 400 reads of block bytes each.
expect_report_timeline() {
  local raw=$1 block=$2
  shift 2
  report_export "$raw" --timeline "$work/timeline.csv"
  python3 - "$work/timeline.csv" "$block" "$@" <<'PY' || fail "the timeline export: $(cat "$work/timeline.csv")"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
block, ids = int(sys.argv[2]), sys.argv[3:]
assert sorted(set(row["station"] for row in rows), key=ids.index) == ids, rows
for id in ids:
    mine = [row for row in rows if row["station"] == id]
    assert all(row["test"] == "1" for row in mine) and mine[0]["second"] == "0", mine
    assert sum(int(row["read_bytes"]) for row in mine) == 400 * block, mine
    assert sum(int(row["operations"]) for row in mine) == 400 and float(mine[0]["mb_per_s"]) > 0, mine
PY
}
