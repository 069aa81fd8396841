# A waiting station with a test length of 0: nttest.sem runs one batch of the
# NIC load, cbtest.sem one unit of the CPU load, each leaving its capture
# record and waiting until its selection file is gone; a key ends wait mode;
# notest.sem ends the station.
source "$(dirname "$0")/lib.sh"
write_parameters test_length_min=0 variance_sec=3
capture="$common/yxzvq001.x\$x"
start_station
expect_start_screen

# record_matches regex: the capture file holds exactly one record of that form, CR LF ended.
record_matches() {
  [ -f "$capture" ] && [ "$(wc -l <"$capture")" = 1 ] && grep -qP "$1" "$capture"
}

touch "$common/nttest.sem"
expect_at 31 7 "4096 Byte Transfers"
expect_at "$test_column" 19 "NIC Throughput Test"
expect_at "$state_column" 19 "Done"
wait_until "the NIC record is written" record_matches '^001\t\d+\t0\t400\t\d+\t0\.00000\t\d\.\d{5}\r$'
IFS=$'\t' read -r _ throughput _ reads seconds _ per_read <"$capture"
per_read=${per_read%$'\r'}
[ "$throughput" = "$(nic_throughput 4096 "$reads" "$seconds")" ] ||
  fail "throughput $throughput is not 4096 x 8 x $reads / $seconds as a 32-bit float"
[ "$per_read" = "$(f32 'print("%.5f" % f(float(sys.argv[1]) / 400))' "$seconds")" ] ||
  fail "sec/read $per_read is not $seconds / 400"
expect_at 9 9 "Reads = 400 "
expect_at 9 10 "Seconds = $seconds "
expect_at 9 11 "Sec/Reads = $per_read "
expect_at 9 12 "Throughput = $throughput bits/sec "

# While nttest.sem stays, the station keeps its result and does not run again.
before=$(stat -c %y "$capture")
sleep 1.5
[ "$(stat -c %y "$capture")" = "$before" ] || fail "the NIC load ran again while nttest.sem existed"
shows_at 31 7 "4096 Byte Transfers" && shows_at "$state_column" 19 "Done" && ! shows_at 36 15 "    Ok    " ||
  fail "the station left its result window before nttest.sem was gone: $(screen)"

# Gone: it polls again under the result window, which gains an Ok button.
rm "$common/nttest.sem"
expect_at 36 15 "    Ok    "
expect_at "$test_column" 19 "No Test Selected"
expect_at "$state_column" 19 "Waiting..."
expect_at 31 7 "4096 Byte Transfers"
expect_at 9 12 "Throughput = $throughput bits/sec "

touch "$common/cbtest.sem"
expect_at 36 7 "CPU Tasks"
expect_at 9 9 "Total =   1 "
expect_at "$test_column" 19 "CPU Bandwidth Test"
expect_at "$state_column" 19 "Done"
wait_until "the CPU record replaces the NIC record" record_matches '^001\t\d+\t1\t\d+\r$'
IFS=$'\t' read -r _ throughput _ seconds <"$capture"
seconds=${seconds%$'\r'}
[ "$throughput" = "$(f32 'print("%.0f" % f(1 / float(sys.argv[1])))' "$seconds")" ] ||
  fail "CPU throughput $throughput is not 1 / $seconds"
rm "$common/cbtest.sem"
expect_at 36 15 "    Ok    "
expect_at "$state_column" 19 "Waiting..."

# A key selects the Ok button of the adopted result window.
keys x
expect_interactive_screen
expect_at 36 7 "         "

# Back into wait mode from the menu; notest.sem ends the station.
keys M-p w
expect_start_screen
touch "$common/notest.sem"
expect_exit 255
echo PASS
