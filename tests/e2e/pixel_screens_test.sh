# The pixel window under Xvfb: the splash picture for five seconds, then the
# screen in its graphics layout, read back from the saved pictures. With
# TESSARON_E2E_PICTURES set, the pictures are kept there.
export TESSARON_E2E_DISPLAY=pixel
source "$(dirname "$0")/lib.sh"
pixels() { python3 "$(dirname "$0")/png_pixels.py" "$@"; }
shot="$(station_dir 001)/screen.png"
keep() { [ -n "${TESSARON_E2E_PICTURES:-}" ] && cp "$shot" "$TESSARON_E2E_PICTURES/$1.png" || true; }
cp "$(dirname "$binary")/QX_TS210.PCX" "$(dirname "$binary")/README.TXT" "$common/"
write_parameters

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

# The blue background around the icon window at pixel 5, 12 (its dark grey
# edge, the yellow T) and the main window at 42, 4 to 632, 42; the status
# windows' border in the normal table's light grey (7), the text a cell inside.
is_at() {  # what, then x,y=colour...
  local what=$1 point got
  shift
  for point in "$@"; do
    got=$(pixels "$shot" "${point%=*}")
    [ "$got" = "${point#*=}" ] || fail "$what: colour $got at pixel ${point%=*}, not ${point#*=}"
  done
}
is_at "the icon window" 2,2=1 4,12=1 5,12=8 15,17=14 37,20=1 20,44=1
is_at "the main window" 41,30=1 42,30=7 632,30=7 633,30=1 42,42=7 42,43=1
is_at "the ID window's border" 8,370=7 191,370=7 20,361=7 20,379=7
expect_at 2 19 "ID: 001 GROUP: MAINGRP"
keep waiting_message

keys Space
expect_interactive_screen

keys F10
expect_at $((3 + menu_shift)) 3 "Data File..."
keep menu
keys Escape
keys M-h r
expect_at 37 4 "Read Me"
is_at "the border of the viewer in front" 27,66=9
keep viewer
keys Enter
expect_interactive_screen
keys M-f q
expect_exit 0

# Blanking after the first empty poll: the icon titled "Tessaron" on black,
# and nothing else.
write_parameters blank_interval_min=0
start_station 002
shot="$(station_dir 002)/screen.png"
blanked() { screen | grep -q Tessaron && ! grep -q Waiting "$shot.txt"; }
wait_until "the blanker shows" blanked
[ "$(grep -o '[^ ]' "$shot.txt" | tr -d '\n')" = Tessaron ] || fail "more than the blanker's title: $(cat "$shot.txt")"
[ "$(colours)" -ge 5 ] || fail "no icon picture on the blanker"
# The picture centred at the top of 56 x 48 pixels from 0, 0, the title
# below it kept on the screen.
is_at "the blanker's icon" 11,0=0 12,0=8 43,31=8 44,31=0 0,36=15
keep blanker
touch "$common/notest.sem"
expect_exit 255
echo PASS
