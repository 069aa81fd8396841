# Help > ReadMe shows a scrollable viewer; Close returns to the main screen.
source "$(dirname "$0")/lib.sh"
for i in $(seq 1 40); do printf 'Read-me line %02d\r\n' "$i"; done >"$common/README.TXT"
start_station
leave_wait_mode
keys M-h r
expect_at 37 4 "Read Me"
expect_at 4 5 "Read-me line 01"
expect_at 4 16 "Read-me line 12"
keys Down PageDown
expect_at 4 5 "Read-me line 14"
keys End
expect_at 4 16 "Read-me line 40"
keys Enter
expect_at 4 5 "                  "
expect_interactive_screen
echo PASS
