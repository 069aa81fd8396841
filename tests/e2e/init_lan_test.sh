# A LAN set up from the command line alone: --init makes an empty folder a
# common path, --id gives two stations their identities, and both, started
# there as --init says, run a coordinated NIC test, reading the program's
# copy, with the parameters --init wrote. --init on that folder again changes nothing and
# names what is there.
source "$(dirname "$0")/lib.sh"
rm "$common/qxlparms.cfg" "$common/tessaron"
[ -z "$(ls -A "$common")" ] || fail "the common path is not empty: $(ls -A "$common")"

"$binary" --init "$common" >"$work/init.out" 2>"$work/init.err" || fail "--init failed: $(cat "$work/init.err")"
[ ! -s "$work/init.err" ] || fail "--init said on standard error: $(cat "$work/init.err")"
grep -q "^tessaron: $common is a common path now" "$work/init.out" || fail "--init said: $(cat "$work/init.out")"
[ "$(ls "$common" | sort | tr '\n' ' ')" = "QX_TS210.PCX README.TXT about.txt qxlparms.cfg tessaron " ] ||
  fail "--init made: $(ls -A "$common")"
cmp -s "$common/tessaron" "$binary" || fail "the program's copy differs from the program"

for id in 001 002; do
  TESSARON_DRIVE_C="$(station_dir "$id")/drive-c" "$binary" --id "$id" MAINGRP >/dev/null ||
    fail "--id $id failed"
done
own_identity=1
# Started as --init says: the installed program (here the build's), in the common path.
grep -qxF "Give each station its identity (tessaron --id ID GROUP), then start the installed program there: cd $common && tessaron" "$work/init.out" ||
  fail "--init said: $(cat "$work/init.out")"
start_station 002
start_station 001
expect_start_screens 002 001

# The test length --init wrote is a minute, and the variance 5 seconds.
use_station 001
leave_wait_mode
start_coordinated_test n "Set up by --init and --id"
poll_seconds=150
wait_until "the coordinator has collected the results" collected
poll_seconds=30
raw="$common/raw.dat"
grep -q $'^Test Length:\t 1 minutes\r$' "$raw" && grep -q $'^Variance   :\t 5 seconds\r$' "$raw" &&
  grep -q $'^IO Blocks  :\t 4096 b\r$' "$raw" || fail "not the settings --init wrote: $(cat -A "$raw")"
expect_record_ids "$raw" 001 002
[ "$(grep -cP '^00[12]\t\d+\t0\t\d+\t\d+\t0\.00000\t\d\.\d{5}\r$' "$raw")" = 2 ] ||
  fail "malformed records: $(cat -A "$raw")"

stop_loads_and_quit 001 002

# What is there now, to the byte and the second, dot-files too.
snapshot() { (cd "$common" && find . -printf '%p %y %s %m %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }
before=$(snapshot)
code=0
"$binary" --init "$common" >"$work/again.out" 2>"$work/again.err" || code=$?
[ "$code" = 1 ] || fail "--init on a common path ended with $code, not 1"
for name in qxlparms.cfg README.TXT about.txt QX_TS210.PCX tessaron; do
  grep -qxF "tessaron: $common/$name is there already" "$work/again.err" || fail "$name not named: $(cat "$work/again.err")"
done
[ ! -s "$work/again.out" ] || fail "--init said on standard output: $(cat "$work/again.out")"
[ "$(snapshot)" = "$before" ] || fail "--init changed the common path: $(diff <(echo "$before") <(snapshot))"
echo PASS
