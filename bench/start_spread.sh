#!/usr/bin/env bash
# Start spread and clock bounds: how far apart the stations' loads start,
# observed from outside the program (bench/start_sampler.cpp reads each
# station process's read counter every 0.5 ms; a station has started at its
# third 4 KiB read), and whether each station's estimate of the server's
# clock was as close as its bound says. Five coordinated NIC tests (length
# 0) with 16 stations, each on its own host of the test LAN over sshfs, one
# of them under faketime with its clock 3.7 s ahead (its file stamps left
# true, as a station with a wrong clock sees them); then five with 16
# stations on one local common path. Every station runs on this kernel's
# clock, so the true offset of its monotonic clock to the server's is known
# (faketime's station: 3.7 s less): each station's error, its estimate less
# the truth, is checked against the bound it wrote into its run.
# With --base BINARY the same runs first with that build (today's main) and
# the figures stand side by side. Targets: a spread of at most 2 ms over
# sshfs and 1 ms locally; no station's error outside its bound.
# Usage: bench/start_spread.sh [--base BINARY] [stations [tests]]   (root;
# build first with tools/build release and tools/build bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
base=""
if [ "${1:-}" = --base ]; then
  base=$(realpath "$2")
  shift 2
  [ -x "$base" ] || { echo "no binary $base to compare with" >&2; exit 2; }
fi
stations=${1:-16}
tests=${2:-5}
sampler="$root/build/bench/bench/start_sampler"
[ -x "$sampler" ] || { echo "no $sampler: run tools/build bench" >&2; exit 2; }
faketime_library=/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1
[ -e "$faketime_library" ] || { echo "no $faketime_library: run tools/install-deps" >&2; exit 2; }
source "$root/tests/lan/lib.sh" "$root/build/release/tessaron"
this_binary=$binary
poll_seconds=120
write_parameters test_length_min=0 variance_sec=3
faked_shift=3.7

# run_tests label coordinator id...: the coordinator starts the tests from
# its menus while the sampler watches every station's process; the faked
# station is the last one on the LAN.
run_tests() {
  local label=$1 coordinator=$2 pids=() id test
  shift 2
  for id in "$@"; do
    use_station "$id"
    expect_at 61 19 "Waiting..."
    pids+=("$(station_pid)")
  done
  # Stations that have waited a while, as on a LAN whose stations are started before the tests.
  sleep "${settle_seconds:-30}"
  local load_before
  load_before=$(cut -d' ' -f1 /proc/loadavg)
  "$sampler" "$common" nttest.sem 4096 "$tests" "${pids[@]}" >"$work/sampled" &
  local watcher=$!
  use_station "$coordinator"
  leave_wait_mode
  for test in $(seq "$tests"); do
    rm -f "$common/raw.dat"
    start_coordinated_test n
    wait_until "test $test has been collected" collected
    expect_at 61 19 "Done"
  done
  wait "$watcher" || true
  # Other work on the machine shows in the figures: its load, before and after.
  echo "$label, $# stations, $tests tests (load average $load_before before, $(cut -d' ' -f1 /proc/loadavg) after):"
  sed 's/^/  /' "$work/sampled"
  sed -n 's/^spread over.*: median \([0-9.]*\) ms, largest \([0-9.]*\) ms, smallest \([0-9.]*\) ms;.*/\1 \3 \2/p' \
    "$work/sampled" >"$work/figure.$label"
  # What the stations themselves saw: each one's start less the instant by
  # its estimate, and its estimate's error against its bound; then where the
  # spread comes from, test by test: the estimates' errors, the starts
  # themselves (each station's offset less its error: its true start), the
  # first reads and the third, each as the spread over the stations.
  awk -v truth="$(sed -n 's/^wall less monotonic clock: //p' "$work/sampled" | cut -d' ' -f1)" \
    -v faked="${faked_id:-}" -v shift="$faked_shift" -v ids="$*" -v out="$work/bounds.$label" \
    -v parts="$work/parts.$label" '
    function flush() { if (line) { print line; print "    clock error/bound (ms):" errors } }
    function spread(list, n,   i, lo, hi) { lo = 1e18; hi = -1e18
      for (i = 1; i <= n; i++) { if (!(i in list)) return -1; if (list[i] < lo) lo = list[i]; if (list[i] > hi) hi = list[i] }
      return hi - lo }
    function median(list, n,   i, j, t) { for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (list[j] < list[i]) { t = list[i]; list[i] = list[j]; list[j] = t }
      return list[int((n + 1) / 2)] }
    BEGIN { stations = split(ids, id, " "); for (i = 1; i <= stations; i++) index_of[id[i]] = i
      name[1] = "the estimates"; name[2] = "the true starts"; name[3] = "the first reads"; name[4] = "the third" }
    FNR == 1 { file++ }
    file == 1 && $1 == "test" && $3 == "starts" { sub(/:$/, "", $2); for (i = 8; i <= NF; i++) if ($i != "-") third[$2, i - 7] = $i }
    file == 1 && $1 == "test" && $3 == "first" { sub(/:$/, "", $2); for (i = 9; i <= NF; i++) if ($i != "-") first[$2, i - 8] = $i }
    file == 1 { next }
    { FS = "\t"; $0 = $0 }
    /^@@@/ { flush(); line = "  offsets seen by the stations (ms):"; errors = ""; test++; next }
    { clock = ""; bound = ""; offset = ""
      for (i = 2; i <= NF; i++) {
        if ($i ~ /^offset=/) { offset = $i; sub(/^offset=/, "", offset); line = line sprintf(" %.1f", offset * 1000) }
        if ($i ~ /^clock=/) { clock = $i; sub(/^clock=/, "", clock) }
        if ($i ~ /^bound=/) { bound = $i; sub(/^bound=/, "", bound) }
      }
      if (clock == "" || bound == "") next
      true_offset = $1 == faked ? -shift : truth
      error = (clock - true_offset) * 1000; b = bound * 1000
      errors = errors sprintf(" %+.2f/%.2f", error, b)
      n++; if (error > b || -error > b) outside++
      if (error > most) most = error; if (-error > most) most = -error
      if (b > widest) widest = b
      if (($1 in index_of) && offset != "") { s = index_of[$1]; estimate[test, s] = -error; begun[test, s] = offset * 1000 - error } }
    END {
      flush(); if (n) printf "%d %d %.2f %.2f\n", outside + 0, n, most, widest > out
      for (t = 1; t <= test; t++) {
        split("", a); split("", w); split("", c); split("", d)
        for (i = 1; i <= stations; i++) { if ((t, i) in estimate) a[i] = estimate[t, i]; if ((t, i) in begun) w[i] = begun[t, i]
          if ((t, i) in first) c[i] = first[t, i]; if ((t, i) in third) d[i] = third[t, i] }
        part[1] = spread(a, stations); part[2] = spread(w, stations); part[3] = spread(c, stations); part[4] = spread(d, stations)
        text = ""
        for (p = 1; p <= 4; p++) { text = text (p > 1 ? ", " : "") name[p] " " (part[p] < 0 ? "-" : sprintf("%.2f ms", part[p]))
          if (part[p] >= 0) { count[p]++; seen[p, count[p]] = part[p] } }
        printf "  test %d: spread of %s\n", t, text }
      text = ""
      for (p = 1; p <= 4; p++) { split("", list); for (i = 1; i <= count[p]; i++) list[i] = seen[p, i]
        text = text (p > 1 ? " " : "") (count[p] ? sprintf("%.2f", median(list, count[p])) : "-") }
      print text > parts }' \
    "$work/sampled" "$common/raw.dat.runs"
  rm -f "$common/raw.dat.runs"
  grep -q '^spread over' "$work/sampled" || return 1
}

# measure tag binary lan_letter local_letter: the tests on the LAN over
# sshfs, then on a local common path, with station IDs of those letters.
measure() {
  local tag=$1 n id ids=() local_ids=()
  binary=$2
  end_stations
  rm -f "$common"/raw.dat*
  install_binary
  # A tmux server of its own for each part: one still going away after the
  # part before refuses new sessions ("server exited unexpectedly").
  socket="$work/tmux.$tag.sshfs.socket"
  for n in $(seq "$stations"); do
    id=$(printf '%s%02X' "$3" "$n")
    ids+=("$id")
    # The library itself, not the faketime command, which would stand between the shell and the station.
    if [ "$n" = "$stations" ]; then
      station_prefix="env LD_PRELOAD=$faketime_library FAKETIME=+$faked_shift NO_FAKE_STAT=1"
      faked_id=$id
    fi
    start_station_on "$n" "$id"
    station_prefix=""
  done
  echo "$tag build ($binary): station ${ids[-1]} runs under faketime, its clock $faked_shift s ahead"
  run_tests "sshfs.$tag" "${ids[0]}" "${ids[@]}"
  end_stations
  socket="$work/tmux.$tag.local.socket"
  faked_id=""
  rm -f "$common"/raw.dat*
  for n in $(seq "$stations"); do
    id=$(printf '%s%02X' "$4" "$n")
    local_ids+=("$id")
    start_station "$id"
  done
  run_tests "local.$tag" "${local_ids[0]}" "${local_ids[@]}"
  end_stations
}

make_lan "$stations"
[ -n "$base" ] && measure today "$base" A B
measure this "$this_binary" S L

# The figures side by side: the spread from outside (median [smallest-largest]
# over the tests) and, where the stations wrote bounds, how many errors lay outside.
figure() { [ -s "$work/figure.$1" ] && awk '{ printf "%.2f ms [%.2f-%.2f]", $1, $2, $3 }' "$work/figure.$1" || printf '%s' "-"; }
# Where it comes from, medians over the tests of the spreads over the stations.
parts() {
  [ -s "$work/parts.$1" ] && awk '{ printf "estimates %s, true starts %s, first reads %s, third reads %s (ms)", $1, $2, $3, $4 }' "$work/parts.$1" ||
    printf 'no parts'
}
bounds() {
  [ -s "$work/bounds.$1" ] && awk '{ printf "%d of %d errors outside their bounds, largest error %.2f ms, widest bound %.2f ms", $1, $2, $3, $4 }' "$work/bounds.$1" ||
    printf 'no bounds in the runs'
}
echo "Summary, $stations stations, $tests tests each (targets: 2 ms over sshfs, 1 ms locally; no error outside its bound):"
for place in sshfs local; do
  [ -n "$base" ] && echo "  $place, today's build: spread $(figure "$place.today"); $(bounds "$place.today")" &&
    echo "    spreads of the parts: $(parts "$place.today")"
  echo "  $place, this build:    spread $(figure "$place.this"); $(bounds "$place.this")"
  echo "    spreads of the parts: $(parts "$place.this")"
done
