# A selection file this station may not read (another user's, mode 600) is
# there all the same: the station runs the test once and waits until the
# file is gone, instead of running it again at every poll.
source "$(dirname "$0")/lib.sh"
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: not root, so no station can run as another user" >&2
  exit 77
fi
write_parameters test_length_min=0 variance_sec=3
chmod 755 "$work"
chmod 777 "$common"
station_prefix="setpriv --reuid=nobody --regid=nogroup --clear-groups"
start_station
expect_start_screen

capture="$common/yxzvq001.x\$x"
touch "$common/nttest.sem"
chmod 600 "$common/nttest.sem"
expect_at 31 7 "4096 Byte Transfers"
expect_at 61 19 "Done"
wait_until "the NIC record is written" test -s "$capture"
before=$(stat -c %y "$capture")
sleep 1.5
[ "$(stat -c %y "$capture")" = "$before" ] || fail "the NIC load ran again while nttest.sem existed"
shows_at 36 15 "    Ok    " && fail "the station stopped waiting for the end of the test: $(screen)"

rm "$common/nttest.sem"
expect_at 36 15 "    Ok    "
expect_at 61 19 "Waiting..."
echo PASS
