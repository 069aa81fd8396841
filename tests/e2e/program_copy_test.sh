# The program's copy in a common path that every account can write: another
# account renames it and puts a script of its own in its place. Root starts
# a station as --init's closing text says, so the script never runs; the
# NIC test reads whatever regular file has the copy's name and only reads
# it (the script is shorter than a block: its length is the failed read),
# and a FIFO there fails the open at once instead of stopping the station.
source "$(dirname "$0")/lib.sh"
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: not root, so no other account can plant files" >&2
  exit 77
fi
rm "$common/qxlparms.cfg" "$common/tessaron"
"$binary" --init "$common" >"$work/init.out" 2>"$work/init.err" || fail "--init failed: $(cat "$work/init.err")"
chmod 755 "$work"
chmod 777 "$common"
write_parameters test_length_min=0 variance_sec=3

start=$(sed -n 's/^.*then start the installed program there: //p' "$work/init.out")
[ "$start" = "cd $common && tessaron" ] || fail "--init says to start stations with: $(cat "$work/init.out")"
# That command: the program found on the PATH, as the installed one is.
PATH="$(dirname "$binary"):$PATH"
binary=tessaron

# as_nobody command [argument...]: the command as the account nobody, its arguments as $1...
as_nobody() { runuser -u nobody -- bash -c "$1" bash "${@:2}"; }
script="#!/bin/sh
touch '$work/the script ran'
"
as_nobody "cd '$common' && mv tessaron tessaron.renamed && printf '%s' \"\$1\" >tessaron && chmod 755 tessaron" \
  "$script" || fail "nobody could not plant the script"
start_station
expect_start_screen

touch "$common/nttest.sem"
expect_at 9 9 "NIC read failed: ${#script} bytes read"
keys Enter
rm "$common/nttest.sem"
expect_at 61 19 "Waiting..."

as_nobody "cd '$common' && rm tessaron && mkfifo -m 666 tessaron" || fail "nobody could not plant a FIFO"
touch "$common/nttest.sem"
expect_at 9 9 "Test file open failed for work station 001"
keys Enter
rm "$common/nttest.sem"
expect_at 61 19 "Waiting..."

[ ! -e "$work/the script ran" ] || fail "the script planted at the copy's name ran"
echo PASS
