# During a coordinated NIC test of one minute, two screens of the coordinator
# and two of a waiting station, each pair ten seconds apart, differ only in
# the progress line below the status line, whose time has moved on by those
# ten seconds, with the last second's rate beside it (and on the
# coordinator's, the stations it expects); once the test is over the coordinator's line says how the
# stations ran together, and the waiting station's line goes.
source "$(dirname "$0")/lib.sh"
write_parameters test_length_min=1 variance_sec=2
waiting=002
coordinator=001
start_stations "$waiting" "$coordinator"
expect_start_screens "$waiting" "$coordinator"
use_station "$coordinator"
leave_wait_mode
start_coordinated_test n "progress"

line_row=21
line_column=$((1 + status_shift))
# The seconds gone that a screen's progress line shows, or nothing.
seconds_on() {
  local line
  line=$(sed -n "$((line_row + 1))p" <<<"$1")
  [[ ${line:$line_column:12} =~ ^([0-9]+):([0-9]{2})\ of\ 1:00$ ]] || return 1
  echo $((10#${BASH_REMATCH[1]} * 60 + 10#${BASH_REMATCH[2]}))
}
running_a_while() {
  local seconds
  seconds=$(seconds_on "$(screen)") && [ "$seconds" -ge 3 ] && [ "$seconds" -le 40 ]
}
for id in "$coordinator" "$waiting"; do
  use_station "$id"
  wait_until "station $id shows its load's time" running_a_while
done

declare -A first second
for id in "$coordinator" "$waiting"; do
  use_station "$id"
  first[$id]=$(screen)
done
sleep 10
for id in "$coordinator" "$waiting"; do
  use_station "$id"
  second[$id]=$(screen)
done

for id in "$coordinator" "$waiting"; do
  before=$(seconds_on "${first[$id]}") || fail "station $id: no time on its line: ${first[$id]}"
  after=$(seconds_on "${second[$id]}") || fail "station $id: no time on its line 10 s later: ${second[$id]}"
  # Beside the time, the last second's rate of the load's reads; on the
  # coordinator's line the stations it expects; last, whether the reads go
  # through the station's file cache.
  expected=""
  [ "$id" = "$coordinator" ] && expected="  Stations expected: 2"
  sed -n "$((line_row + 1))p" <<<"${second[$id]}" |
    grep -qE " of 1:00  [0-9]+\.[0-9] MB/s  [0-9]+ IOPS$expected(  via the file cache)? *\$" ||
    fail "station $id: not the time, the rate and the count: $(sed -n "$((line_row + 1))p" <<<"${second[$id]}")"
  moved=$((after - before))
  [ "$moved" -ge 9 ] && [ "$moved" -le 12 ] || fail "station $id: the line moved $moved s in 10 s"
  changed=$(diff <(sed "$((line_row + 1))d" <<<"${first[$id]}") <(sed "$((line_row + 1))d" <<<"${second[$id]}")) ||
    fail "station $id: more than the progress line changed: $changed"
done
use_station "$coordinator"
if screen | sed -n '1,21p' | grep -q "Stations expected"; then fail "the count is in the status message window: $(screen)"; fi

# The rest of the minute, the variance and the collection.
poll_seconds=90 wait_until "the coordinator has collected the results" collected
expect_at "$state_column" 19 "Done"
# The coordinator's line then says how the stations ran together; a waiting station's goes.
expect_run_summary '^All 2 stations together [0-9]+\.[0-9]{2} of 60 s, started within [0-9]+\.[0-9] ms, clocks \+-[0-9]+\.[0-9] ms$'
use_station "$waiting"
expect_at "$state_column" 19 "Waiting..."
expect_at 0 "$line_row" "$(printf '%80s' '')"
echo PASS
