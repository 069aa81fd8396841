# A station whose terminal goes (its tmux session killed: SIGHUP) gives back
# what it holds in the common path as SIGTERM does: a waiting station its
# presence file and clock file; a coordinator in the middle of its test its
# locks, their marks, its selection and start file. Another station's files stay.
source "$(dirname "$0")/lib.sh"
make_lan 3
write_parameters variance_sec=5
start_station_on 3 C03
expect_start_screen
wait_until "C03's presence file is there" test -e "$common/.tessaron-present.C03"
clocks() { find "$common" -maxdepth 1 -name '.tessaron-clock.*' | wc -l; }
wait_until "C03's clock file is there" test "$(clocks)" = 1
tmux -S "$socket" kill-session -t station-C03
wait_until "the hung-up waiting station's presence file is gone" test ! -e "$common/.tessaron-present.C03"
wait_until "the hung-up waiting station's clock file is gone" test "$(clocks)" = 0

start_nic_test_on_two_hosts
for held in fileopt.sem evalopt.sem nttest.sem; do [ -e "$common/$held" ] || fail "the coordinator holds no $held"; done
[ -n "$(find "$common" -maxdepth 1 -name '.tessaron-holder.*')" ] || fail "the coordinator's locks have no marks"
tmux -S "$socket" kill-session -t station-A01
held() { [ -n "$(find "$common" -maxdepth 1 \( -name '.tessaron-holder.*' -o -name '.tessaron-start.A01' -o -iname '*.sem' \))" ]; }
wait_until "the hung-up coordinator gives back its locks, marks, selection and start file" eval '! held'
echo PASS
