# Four stations, each on its own host over sshfs, started from the shared
# directory with the binary the server holds: one coordinates a NIC test from
# its menus, the others run it; raw.dat and stat.dat hold every record,
# exact; Stop Loads ends the waiting stations and Quit clears the
# coordination files.
source "$(dirname "$0")/lib.sh"
make_lan 4
install_binary
write_parameters test_length_min=0 variance_sec=5
waiting=(B07 a01 010)
coordinator=A02
start_stations_on_hosts "${waiting[@]}" "$coordinator"
expect_start_screens "${waiting[@]}" "$coordinator"

use_station "$coordinator"
leave_wait_mode
keys M-p n
expect_at 34 7 "Test Comment"
comment="Four hosts over sshfs"
keys -l "$comment"
expect_at 19 9 "$comment"
keys Enter Enter

wait_until "the coordinator has collected the results" collected
expect_at 31 7 "4096 Byte Transfers"
expect_at 61 19 "Done"
leftover=$(find "$common" -iname 'yxzvq*' -o -iname '*.sem')
[ -z "$leftover" ] || fail "files left in the common path: $leftover"

raw="$common/raw.dat"
[ "$(wc -l <"$raw")" = 24 ] || fail "raw.dat holds $(wc -l <"$raw") lines, not 20 + 4: $(cat -A "$raw")"
expect_raw_header "$raw" "NIC Throughput" "$comment" 512 1 Y 1 5
expect_record_ids "$raw" 010 a01 A02 B07
check_nic_records "$raw"

# Every station read the file on the server, not a copy in its own memory:
# a result measured through the cache says so in its window.
for id in "${waiting[@]}" "$coordinator"; do
  use_station "$id"
  expect_at 31 7 "4096 Byte Transfers"
  if screen | grep -qi cache; then fail "station $id measured through its cache: $(screen)"; fi
done

use_station "$coordinator"
expect_final_statistics "$(f32_sum "${throughputs[@]}")" 4 "$raw"
keys Enter
expect_at 32 7 "                "

keys M-p s
for id in "${waiting[@]}"; do
  use_station "$id"
  expect_exit 255
done
use_station "$coordinator"
keys M-f q
expect_exit 0
leftover=$(find "$common" -iname '*.sem')
[ -z "$leftover" ] || fail "coordination files left after Quit: $leftover"
echo PASS
