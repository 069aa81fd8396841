# A batch run on four stations: two of group GRP1, one of GRP2 and a
# coordinator of neither. The NIC statement runs on GRP1 only, a minute's
# pause follows, the CPU statement runs on GRP2 only; raw.dat holds one
# section per statement, each with the comment "Batch Run", and the shared
# parameter file is the original again, its backup gone.
source "$(dirname "$0")/lib.sh"
write_parameters
original=$(cat -A "$common/qxlparms.cfg")

# statement_parameters file user: a statement's parameter file, test length 0, variance 3 s.
statement_parameters() {
  write_parameters --to "$common/$1" user_name="$2" test_length_min=0 variance_sec=3
}
statement_parameters NICPARM.CFG "NIC User"
statement_parameters CPUPARM.CFG "CPU User"
printf '%s\r\n' "NIC NICPARM.CFG GRP1;" "CPU CPUPARM.CFG GRP2;" "!" >"$common/batch.dat"

declare -A groups=([001]=GRP1 [002]=GRP1 [003]=GRP2)
for id in 001 002 003; do start_station "$id" "${groups[$id]}"; done
start_station C00
for id in 001 002 003; do
  use_station "$id"
  expect_at 1 19 "ID: $id GROUP:    ${groups[$id]}"
  expect_at 37 7 "Waiting"
done

use_station C00
leave_wait_mode
keys M-f r
expect_at 26 7 "WARNING: Starting Batch Run"
expect_at 19 9 "Batch Run"
keys M-o
expect_at 24 19 "Batch Cmd 1"
started=$SECONDS
poll_seconds=30
expect_at 61 19 "Pausing"
poll_seconds=120  # the pause is one minute
expect_at 24 19 "Batch Cmd 2"
paused=$((SECONDS - started))
[ "$paused" -ge 60 ] || fail "the second statement started $paused s after the first"

finished() { [ ! -e "$common/fileopt.sem" ] && [ ! -e "$common/evalopt.sem" ] && [ ! -e "$common/qrzhxkm.bkp" ]; }
wait_until "the batch run has ended" finished
expect_at 24 19 "Interactive"
[ "$(cat -A "$common/qxlparms.cfg")" = "$original" ] || fail "qxlparms.cfg is not restored: $(cat -A "$common/qxlparms.cfg")"
leftover=$(find "$common" -iname '*.sem' -o -iname 'yxzvq*' -o -iname '*.bkp')
[ -z "$leftover" ] || fail "files left in the common path: $leftover"

# Two sections of a 20-line header and the records of the selected stations.
raw="$common/raw.dat"
[ "$(wc -l <"$raw")" = 43 ] || fail "raw.dat holds $(wc -l <"$raw") lines, not 20 + 2 + 20 + 1: $(cat -A "$raw")"
section() { sed -n "$1p" "$raw" | tr -d '\r'; }
[ "$(section 3)" = "User Name  :	 NIC User " ] || fail "first section: $(section 3)"
[ "$(section 18)" = "Comment    :	 Batch Run " ] || fail "first section: $(section 18)"
[ "$(section 19)" = "Test Type  :	 NIC Throughput" ] || fail "first section: $(section 19)"
[ "$(section 21,22 | cut -f1 | tr '\n' ' ')" = "001 002 " ] || fail "NIC records: $(section 21,22)"
[ "$(section 25)" = "User Name  :	 CPU User " ] || fail "second section: $(section 25)"
[ "$(section 40)" = "Comment    :	 Batch Run " ] || fail "second section: $(section 40)"
[ "$(section 41)" = "Test Type  :	 CPU Bandwidth   " ] || fail "second section: $(section 41)"
section 43 | grep -qP '^003\t\d+\t\d+\t\d+$' || fail "CPU record: $(section 43)"

keys M-f q
expect_exit 0
echo PASS
