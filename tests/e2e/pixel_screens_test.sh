# The pixel window under Xvfb: the splash picture for five seconds, then the
# screen in its graphics layout, read back from the saved pictures. With
# TESSARON_E2E_PICTURES set, the pictures are kept there.
export TESSARON_E2E_DISPLAY=pixel
source "$(dirname "$0")/lib.sh"
pixels() { python3 "$(dirname "$0")/png_pixels.py" "$@"; }
shot="$(station_dir 001)/screen.png"
keep() { [ -n "${TESSARON_E2E_PICTURES:-}" ] && cp "$shot" "$TESSARON_E2E_PICTURES/$1.png" || true; }
cp "$(dirname "$binary")/QX_TS210.PCX" "$(dirname "$binary")/README.TXT" "$common/"
write_parameters 1 20 20

# The picture shows before any cell is drawn: many colours, no text.
colours() { pixels "$shot" --count 2>/dev/null || echo 0; }
splash_shown() { [ -z "$(screen | tr -d ' \n')" ] && [ "$(colours)" -ge 8 ]; }
started=$(date +%s%N)
start_station
wait_until "the splash picture shows" splash_shown
keep splash
expect_start_screen
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
[ "$elapsed_ms" -ge 5000 ] || fail "the main screen came $elapsed_ms ms after the start, before the splash's 5 s"

# The icon window at pixel 5, 12 (its dark grey edge, the yellow T), the
# main window from pixel 42, the status windows outlined in black.
read -r corner t_bar left_of_icon <<<"$(pixels "$shot" 5,12 15,17 4,12)"
[ "$corner $t_bar" = "8 14" ] || fail "no program icon at pixel 5, 12: $corner $t_bar"
[ "$left_of_icon" != 8 ] || fail "the icon window starts left of pixel 5"
read -r outline_top outline_left inside <<<"$(pixels "$shot" 20,361 8,370 20,370)"
[ "$outline_top $outline_left" = "0 0" ] && [ "$inside" != 0 ] || fail "status window not bordered: $outline_top $outline_left $inside"
keep waiting_message

keys Space
expect_interactive_screen

keys F10
expect_at $((3 + menu_shift)) 3 "Data File..."
keep menu
keys Escape
keys M-h r
expect_at 37 4 "Read Me"
keep viewer
keys Enter
expect_interactive_screen
keys M-f q
expect_exit 0

# Blanking after the first empty poll: the icon titled "Tessaron" on black,
# and nothing else.
write_parameters 1 20 0
start_station 002
shot="$(station_dir 002)/screen.png"
blanked() { screen | grep -q Tessaron && ! grep -q Waiting "$shot.txt"; }
wait_until "the blanker shows" blanked
[ "$(grep -o '[^ ]' "$shot.txt" | tr -d '\n')" = Tessaron ] || fail "more than the blanker's title: $(cat "$shot.txt")"
[ "$(colours)" -ge 5 ] || fail "no icon picture on the blanker"
keep blanker
touch "$common/notest.sem"
expect_exit 255
echo PASS
