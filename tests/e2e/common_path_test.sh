# A station waiting on the common path "." (the directory it started in):
# the directory removed is told once by name; made again, the station goes
# back into it and takes the next test there.
source "$(dirname "$0")/lib.sh"
write_parameters test_length_min=0 variance_sec=3
start_station
expect_start_screen

saved=$(mktemp -d)
cp "$common/qxlparms.cfg" "$saved/"
rm -rf "$common"
expect_at 34 7 "Error Message"
expect_at 9 9 "Common path $common"
expect_at 9 10 "is not there"
expect_at 36 15 "    Ok    "
expect_at 61 19 "Waiting..."

mkdir "$common"
cp "$saved/qxlparms.cfg" "$common/"
place_program_copy
rm -rf "$saved"
expect_at 37 7 "Waiting"
touch "$common/nttest.sem"
expect_at 31 7 "4096 Byte Transfers"
wait_until "the capture record is in the new directory" test -s "$common/yxzvq001.x\$x"
rm "$common/nttest.sem"
expect_at 61 19 "Waiting..."
echo PASS
