# The start screen, and the menus opened by F10 and by Alt plus the hot key.
source "$(dirname "$0")/lib.sh"
start_station
leave_wait_mode
keys F10
expect_at $((3 + menu_shift)) 3 "Data File..."
expect_at $((3 + menu_shift)) 11 "Quit"
keys Right
expect_at $((10 + menu_shift)) 3 "NIC Test..."
expect_at $((10 + menu_shift)) 4 "IO  Test..."
keys Escape
expect_at 0 3 "                                                                                "
keys M-o
expect_at $((24 + menu_shift)) 5 "General Test..."
keys Escape C-c
expect_interactive_screen
echo PASS
