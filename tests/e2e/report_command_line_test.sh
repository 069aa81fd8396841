# tessaron-report's command line as a user types it: help and version before
# anything is read, standard input and output as "-", --csv=FILE, and each
# command line it cannot follow refused with exit code 2 and the usage.
source "$(dirname "$0")/lib.sh"
report_tool="$(dirname "$binary")/tessaron-report"
[ -x "$report_tool" ] || fail "no tessaron-report beside $binary"
stored="$(cd "$(dirname "$0")/../report" && pwd)"
cd "$work"
cp "$stored/three_types.dat" raw.dat

# run_tool args...: the tool's exit code, standard output and standard error in $code, out and err.
run_tool() {
  set +e
  "$report_tool" "$@" >out 2>err
  code=$?
  set -e
}

for args in "--help" "--help missing.dat --csv" "-h" "raw.dat --csv x.csv --help"; do
  run_tool $args
  [ "$code" -eq 0 ] || fail "$args: exit code $code"
  [ ! -s err ] || fail "$args: $(cat err)"
  head -1 out | grep -qx 'usage: tessaron-report \[OPTION\]... RAW' || fail "$args: $(head -3 out)"
done
for option in --csv --json --chart --png --html --timeline --test --compare --scaling --tests --binary --wide --help --version; do
  grep -q -- "^  $option" out || fail "--help does not list $option"
done
for word in MB/s MiB/s IOPS median CV left_out "Exit status"; do
  grep -q -- "$word" out || fail "--help does not say what $word is"
done
[ ! -e x.csv ] || fail "--help wrote an output"
run_tool --version
[ "$code" -eq 0 ] && [ "$(cat out)" = "tessaron-report (QX Dezo(tm) Tessaron(tm) Version 2.10)" ] ||
  fail "--version: $code $(cat out) $(cat err)"

refused() {  # refused message args...: exit code 2, the message and the usage on standard error, no output
  local message=$1
  shift
  run_tool "$@"
  [ "$code" -eq 2 ] || fail "$*: exit code $code"
  [ "$(head -1 err)" = "tessaron-report: $message" ] || fail "$*: $(cat err)"
  grep -q "^Try 'tessaron-report --help'" err || fail "$*: no usage"
  [ ! -s out ] || fail "$*: wrote $(cat out)"
}
refused "no raw data file given"
refused "unknown option --pdf" raw.dat --pdf x.pdf
refused "unknown option -x" raw.dat -x
refused "--csv needs a value" raw.dat --csv
refused "--csv needs a value" raw.dat --csv=
refused "--compare needs two test numbers" raw.dat --compare 1
refused "--compare takes a test number from 1, not \"two\"" raw.dat --compare 1 two
refused "--test takes a test number from 1, not \"0\"" raw.dat --test 0
refused "--chart takes a name ending in .png, .svg or .pdf, not \"out.gif\"" raw.dat --chart out.gif
refused "--csv - and --json - would both write to standard output" raw.dat --csv - --json -
refused "--json - and --timeline - would both write to standard output" raw.dat --timeline - --json -
refused "--test and --compare cannot be given together" raw.dat --test 1 --compare 1 2
refused "--timeline and --compare cannot be given together" raw.dat --timeline t.csv --compare 1 2
refused "--timeline reads RAW.series: name RAW, not -" - --timeline t.csv
refused "one raw data file only" raw.dat other.dat
refused "--tests names the tests of --scaling, which is not given" raw.dat --tests 3-9
refused "--tests takes test numbers from 1 and ranges of them, as 3-9 or 1,4-6, not \"9-3\"" raw.dat --scaling --tests 9-3
refused "--scaling and --compare cannot be given together" raw.dat --scaling --compare 1 2
refused "--timeline and --scaling cannot be given together" raw.dat --scaling --timeline t.csv
refused "--html and --compare cannot be given together" raw.dat --html page.html --compare 1 2
refused "--html and --scaling cannot be given together" raw.dat --scaling --html page.html
refused "--csv - and --html - would both write to standard output" raw.dat --html - --csv -

# The same exports from a file and from standard input, to files and to standard output.
"$report_tool" raw.dat --csv=file.csv --json file.json
"$report_tool" - --csv - <raw.dat >piped.csv
cmp file.csv piped.csv || fail "CSV from standard input to standard output differs"
cat raw.dat | "$report_tool" --json - - >piped.json
sed 's/"file": "standard input"/"file": "raw.dat"/' piped.json | cmp - file.json || fail "JSON differs: $(head -3 piped.json)"
python3 -c 'import json, sys; json.load(open(sys.argv[1]))' piped.json || fail "standard output holds no JSON"
"$report_tool" - <raw.dat >piped.table
"$report_tool" raw.dat | cmp - piped.table || fail "the table from standard input differs"
printf '@@@\r\n' | cat - raw.dat | "$report_tool" - --csv marked.csv 2>err
grep -q '^tessaron-report: standard input:[0-9]*: ' err || fail "messages name standard input: $(cat err)"

# A FIFO (or a device such as /dev/null) takes the output as it is written and stays what it is.
mkfifo pipe.json
cat pipe.json >from_pipe.json &
"$report_tool" raw.dat --json pipe.json
wait
[ -p pipe.json ] || fail "the FIFO was replaced by a file"
cmp from_pipe.json file.json || fail "the JSON through the FIFO differs"

# A full standard output is a failure, never a quiet success.
"$report_tool" raw.dat --csv - >/dev/full 2>err && fail "a full standard output gave exit code 0"
grep -q "writing to standard output failed" err || fail "$(cat err)"
echo PASS
