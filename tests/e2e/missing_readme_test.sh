# Without README.TXT the viewer is not shown: "Unable to open file", then the
# main screen. A FIFO in its place is refused the same way, without hanging.
source "$(dirname "$0")/lib.sh"
start_station
leave_wait_mode
for kind in missing fifo; do
  [ "$kind" = fifo ] && mkfifo "$common/README.TXT"
  keys M-h r
  expect_at 34 7 "Error Message"
  expect_at 9 8 "Unable to open file"
  keys Enter
  expect_at 9 8 "                   "
  expect_interactive_screen
done
echo PASS
