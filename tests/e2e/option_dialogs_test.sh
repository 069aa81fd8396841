# The option dialogs on a LAN of stations: each dialog opens from its menu
# item with the values of the parameter file; Ok writes the full form that a
# waiting station reads at its next test; while a dialog is open another
# station's dialogs and tests are refused; moving the common path leaves a
# place-holder that stations started later in the old directory follow.
source "$(dirname "$0")/lib.sh"
shows() { screen | grep -qF "$1"; }
hidden() { ! shows "$1"; }
write_parameters test_length_min=0 variance_sec=3
start_station 002
expect_start_screen
start_station 001
leave_wait_mode

# Every dialog shows the current values; Esc leaves each as it was.
for opener in "M-f d" "M-f b" "M-f t" "M-o s" "M-o g" "M-o n" "M-o i"; do
  keys $opener
  case "$opener" in
    "M-f d") expect_at 22 9 "Raw Data Output Filename:"; expect_at 34 10 "raw.dat" ;;
    "M-f b") expect_at 22 9 "Batch Filename:"; expect_at 34 10 "batch.dat" ;;
    "M-f t") expect_at 22 9 "Statistics Output Filename:"; expect_at 34 10 "stat.dat" ;;
    "M-o s") expect_at 20 8 "User Name:  User Name"; expect_at 21 9 "LAN Name:  LAN Name" ;;
    "M-o g") expect_at 28 8 "Test Length (min)  : 0"; expect_at 24 12 "." ;;
    "M-o n") expect_at 23 8 "NIC Block Size (bytes) :  4096" ;;
    "M-o i") expect_at 30 10 "Do Writes"; expect_at 26 13 "I/O File Size (Kb) :  512" ;;
  esac
  [ -e "$common/fileopt.sem" ] || fail "dialog $opener does not hold the parameter lock"
  keys Escape
  expect_at 20 8 "                                         "
  [ ! -e "$common/fileopt.sem" ] || fail "Esc in dialog $opener left the parameter lock"
done

# An entry out of range is refused and the previous value comes back.
keys M-o n
expect_at 49 8 "4096"
keys 65533 Tab
expect_at 9 8 "The NIC Block Size must be between 1 and 65532 bytes."
keys Enter
expect_at 49 8 "4096 "
keys 512 M-o
expect_at 20 8 "                                         "
[ "$(sed -n 8p "$common/qxlparms.cfg")" = $'512\r' ] || fail "NIC block size not written: $(cat -A "$common/qxlparms.cfg")"
[ "$(sed -n 16p "$common/qxlparms.cfg")" = $'QX Dezo(tm) Tessaron(tm) Version 2.10\r' ] || fail "not the full form"

# The waiting station takes the next test with the new block size.
start_coordinated_test n "new block size"
wait_until "the coordinator has collected the results" collected "$common"
use_station 002
wait_until "station 002 shows its result" shows "512 Byte Transfers"

# A dialog open on 001 holds the lock: 002's dialogs and NIC test are refused.
# (Keys typed while a station waits for the test's end are dropped.)
expect_at 61 19 "Waiting..."
keys Space
expect_at 24 19 "Interactive"
use_station 001
expect_at 61 19 "Done"
keys M-o g
expect_at 30 7 "General Test Options"
use_station 002
keys M-o s
expect_at 34 7 "Error Message"
expect_at 9 8 "Unable to modify these options while another station"
expect_at 9 9 " is accessing parameter file"
keys Enter
expect_at 34 7 "             "
keys M-p n
expect_at 9 9 "Unable to execute this test while another station"
expect_at 9 10 "is accessing parameter file"
keys Enter
keys M-f q
expect_exit 0

# 001 moves the common path to another directory.
new="$work/new"
mkdir "$new"
# The NIC load reads the program's copy in the new common path.
place_program_copy "$new"
use_station 001
keys 1 Tab Tab Tab
keys -l "$new"
keys M-o
wait_until "the dialog has closed" hidden "General Test Options"
[ "$(sed -n 12p "$new/qxlparms.cfg")" = "$new"$'\r' ] || fail "the new file does not name its directory"
[ "$(sed -n 8p "$new/qxlparms.cfg")" = $'512\r' ] || fail "the values did not move: $(cat -A "$new/qxlparms.cfg")"
printf '%s\r\n' "This parameter file" "is a place-holder" 1 1 1 1 1 1 1 1 1 "$new" N/A N/A N/A \
  "QX Dezo(tm) Tessaron(tm) Version 2.10" | cmp - "$common/qxlparms.cfg" || fail "no place-holder in the old directory"
[ ! -e "$common/fileopt.sem" ] || fail "fileopt.sem left in the old directory"

# A station started in the old directory follows to the new one: it takes
# 001's next test there (of length 0 again, which no dialog accepts).
sed -i '9s/.*/0\r/' "$new/qxlparms.cfg"
rm "$common/raw.dat"
start_station 003
expect_start_screen
use_station 001
start_coordinated_test n
wait_until "the coordinator has collected the results" collected "$new"
sed -n '21,$p' "$common/raw.dat" | cut -f1 | paste -sd' ' | grep -qx '001 003' ||
  fail "the stations that took the test: $(sed -n '21,$p' "$common/raw.dat" | cut -f1)"
use_station 003
wait_until "station 003 shows its result" shows "512 Byte Transfers"
echo PASS
