# A station in a German locale, whose C library writes 0,5 for 0.5, still
# writes its capture record and its result window in the C number formats.
# The locale is made for this test alone; without localedef the test skips.
source "$(dirname "$0")/lib.sh"
locales="$work/locales"
mkdir -p "$locales"
german() { LOCPATH="$locales" LC_ALL=de_DE.UTF-8 "$@"; }
if ! localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" >/dev/null 2>&1 ||
  [ "$(german /usr/bin/printf '%.1f' 0.5 2>/dev/null)" != "0,5" ]; then
  echo "SKIP: no German locale could be made with localedef"
  exit 77
fi
export LOCPATH="$locales" LC_ALL=de_DE.UTF-8

write_parameters test_length_min=0 variance_sec=3
capture="$common/yxzvq001.x\$x"
start_station
expect_start_screen
touch "$common/nttest.sem"
expect_at 61 19 "Done"
wait_until "the NIC record is written" grep -qP '^001\t\d+\t0\t400\t\d+\t0\.00000\t0\.\d{5}\r$' "$capture"
per_read=$(cut -f 7 "$capture" | tr -d '\r')
expect_at 9 11 "Sec/Reads = $per_read "
rm "$common/nttest.sem"
expect_at 61 19 "Waiting..."
touch "$common/notest.sem"
expect_exit 255
echo PASS
