# A coordinator's NIC load on a slow link: one batch of 400 reads takes many
# seconds, and its locks' marks are still stamped every 2 seconds meanwhile (each
# stamp waiting behind the reads on the link), so that no station takes them
# for the locks of a coordinator that died.
source "$(dirname "$0")/lib.sh"
make_lan 1
write_parameters test_length_min=0 variance_sec=0
start_station_on 1 A01
leave_wait_mode
# What the server sends reaches host 1 at 1 Mbit/s: 400 blocks of 4 KiB take about 13 s.
ip netns exec "$lan_switch" tc qdisc add dev p1 root tbf rate 1mbit burst 16kb latency 2s ||
  skip "the traffic of a link cannot be shaped here"
start_coordinated_test n
expect_at 39 19 "NIC Throughput Test"
longest=0
while [ -e "$shared/evalopt.sem" ]; do
  for mark in "$shared"/.tessaron-holder.fileopt.sem.* "$shared"/.tessaron-holder.evalopt.sem.*; do
    stamped=$(stat -c %Y "$mark" 2>/dev/null) || continue
    age=$(($(date +%s) - stamped))
    [ "$age" -gt "$longest" ] && longest=$age
  done
  sleep 0.5
done
wait_until "the coordinator collects" collected
seconds=$(sed -n 21p "$common/raw.dat" | cut -f5)
[ "${seconds%%.*}" -ge 6 ] || fail "the load took $seconds s: the link was not slow"
# Two periods and the second of a server that dates in whole seconds: a
# stamp held up behind the load's reads on the link, never one left out.
[ "$longest" -le 5 ] || fail "a lock's mark went $longest s without a stamp during a load of $seconds s"
echo "a lock mark's longest gap between stamps during a load of $seconds s: $longest s"
echo PASS
