# Two stations on two hosts open the NIC options at the same moment, round
# after round: the parameter lock lets exactly one of them in, and the other
# is told that another station is accessing the parameter file. Each round
# ends with the lock given back.
source "$(dirname "$0")/lib.sh"
make_lan 2
stations=(A01 B02)
start_stations_on_hosts "${stations[@]}"
for id in "${stations[@]}"; do
  use_station "$id"
  leave_wait_mode
done

in_dialog() { shows_at 23 8 "NIC Block Size (bytes)"; }
refused() { shows_at 9 9 " is accessing parameter file"; }
answered() { in_dialog || refused; }
bad=()
for round in $(seq 10); do
  openers=()
  for id in "${stations[@]}"; do
    (
      use_station "$id"
      keys M-o n
    ) &
    openers+=($!)
  done
  wait "${openers[@]}"
  holders=()
  for id in "${stations[@]}"; do
    use_station "$id"
    wait_until "station $id answers the dialog's opening in round $round" answered
    if in_dialog; then holders+=("$id"); fi
  done
  [ "${#holders[@]}" = 1 ] || bad+=("round $round: ${#holders[@]} in the dialog (${holders[*]})")
  for id in "${stations[@]}"; do
    use_station "$id"
    if in_dialog; then
      keys Escape
      expect_at 20 8 "                                         "
    else
      keys Enter
      expect_at 34 7 "             "
    fi
  done
  wait_until "the parameter lock is given back after round $round" test ! -e "$common/fileopt.sem"
done
[ "${#bad[@]}" = 0 ] || fail "not exactly one station in the dialog: ${bad[*]}"
echo "10 rounds: exactly one station in the dialog in each"
echo PASS
