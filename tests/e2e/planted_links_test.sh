# Another user of a common path that every user can write puts a link to a
# file of the stations' user, outside the common path, at the name of every
# file the program creates or rewrites there: each capture, run and series
# file, I/O test file, presence and clock file, raw.dat, its runs and series
# files, stat.dat, the parameter file and the batch backup. A coordinated NIC test, an I/O test, File > Statistics and
# a dialog's Ok then run: every outside file keeps its content, mode and
# time, and no file the program made carries a set-ID bit from a link.
# (The parameter file's temporary gets a fresh random name, made with
# O_EXCL: no name to plant a link at.)
source "$(dirname "$0")/lib.sh"
[ "$(id -u)" = 0 ] && command -v runuser >/dev/null || {
  echo "SKIP: needs root and runuser to act as another user" >&2
  exit 77
}
# Writable by every user and not sticky: in a sticky directory the kernel's
# fs.protected_symlinks would stop the stations before the program is asked.
chmod 755 "$work"
chmod 777 "$common"
outside="$work/outside"
mkdir -m 700 "$outside"

write_parameters test_length_min=0 variance_sec=3
mv "$common/qxlparms.cfg" "$outside/qxlparms.cfg"
host=$(sed 's/[^A-Za-z0-9-]/_/g' /proc/sys/kernel/hostname)
planted=(qxlparms.cfg qrzhxkm.bkp raw.dat stat.dat raw.dat.runs raw.dat.series raw.dat.kept)
for id in 001 002; do planted+=("yxzvq$id.x\$x" "yxzvq$id.run" "yxzvq$id.ser" "iot$id.x\$x" ".tessaron-present.$id"); done

# plant name: the outside file for the name, and another user's link to it.
plant() {
  local name=$1 target="$outside/$1"
  [ -e "$target" ] || printf 'outside file of %s\n' "$name" >"$target"
  chmod "${2:-640}" "$target"
  touch -d '2001-02-03 04:05:06' "$target"
  runuser -u nobody -- ln -s "$target" "$common/$name"
}
plant qxlparms.cfg 4755  # a set-user-ID mode must not pass to the file that replaces the link
for name in "${planted[@]:1}"; do
  case $name in
    yxzvq* | .tessaron-present.*) plant "$name" 4755 ;;
    *) plant "$name" ;;
  esac
done
# The clock file is named for the process: each station plants its own link
# under its process id, then becomes the program.
cat >"$work/plant_clock.sh" <<SCRIPT
name=".tessaron-clock.$host.\$\$"
printf 'outside file of %s\n' "\$name" >"$outside/\$name"
touch -d '2001-02-03 04:05:06' "$outside/\$name"
runuser -u nobody -- ln -s "$outside/\$name" "$common/\$name"
exec "\$@"
SCRIPT
station_prefix="bash $work/plant_clock.sh"

outside_state() { (cd "$outside" && stat -c '%n %a %s %Y' -- * .[!.]* && sha256sum -- * .[!.]*); }

start_station 002
start_station 001
expect_start_screens 002 001
clocks=$(find "$common" -maxdepth 1 -name '.tessaron-clock.*' -type l | wc -l)
[ "$clocks" = 2 ] || fail "the stations' clock links are not there: $(ls -A "$common")"
outside_state >"$work/outside.before"
for id in 001 002; do
  presence="$common/.tessaron-present.$id"
  [ -f "$presence" ] && [ ! -L "$presence" ] || fail "station $id's presence file is still the link"
  [ "$(stat -c %a "$presence")" = 644 ] || fail "presence file of mode $(stat -c %a "$presence")"
done

use_station 001
leave_wait_mode
keys M-p n
expect_at 9 9 "Data File raw.dat refused:"
expect_at 9 10 "its place holds a link, no plain file, or a file"
keys Enter
expect_at 61 19 "Aborted"
[ -L "$common/raw.dat" ] && [ ! -e "$common/fileopt.sem" ] && [ ! -e "$common/evalopt.sem" ] ||
  fail "the refused test left its locks, or raw.dat is not the link: $(ls -A "$common")"

# Without the link in raw.dat's place, the test runs; the stations' captures,
# runs and series replace the links at their names. The links beside
# raw.dat take nothing, and the coordinator says so.
rm "$common/raw.dat"
start_coordinated_test n planted
wait_until "the records are collected" collected
expect_at 61 19 "Done"
expect_record_ids "$common/raw.dat" 001 002
expect_at 9 9 "Run data file raw.dat.runs and raw.dat.series Write"
for name in raw.dat.runs raw.dat.series; do [ -L "$common/$name" ] || fail "the link at $name is gone"; done

# Every station meets a link at its I/O test file's name: each build fails
# without ending the station, and the coordinator gives the no-go.
# The coordinator's own failed build holds it at its message, and the
# selection with it, until station 002 has met its link too.
start_coordinated_test i planted
expect_at 9 9 "Test File initialization failed"
use_station 002
expect_at 9 9 "Test File initialization failed"
use_station 001
keys Enter
expect_at 9 9 "I/O Throughput test initialization failed"
keys Enter
expect_at 61 19 "Aborted"
use_station 002
keys Enter
expect_at 61 19 "Waiting..."
for id in 001 002; do [ -L "$common/iot$id.x\$x" ] || fail "the link at iot$id.x\$x is gone"; done

use_station 001
keys M-f s
expect_at 9 9 "Stats File stat.dat refused:"
keys Enter
[ -L "$common/stat.dat" ] || fail "the link at stat.dat is gone"

# The Enter Filename dialog's Ok rewrites the parameter file: a file of its own replaces the link.
keys M-f d
expect_at 33 7 "Enter Filename"
keys M-o
parameters="$common/qxlparms.cfg"
wait_until "qxlparms.cfg is rewritten" test ! -L "$parameters"
[ -f "$parameters" ] || fail "qxlparms.cfg is no file"
[ "$(stat -c %a "$parameters")" = 644 ] || fail "qxlparms.cfg of mode $(stat -c %a "$parameters")"
cmp -s "$parameters" "$outside/qxlparms.cfg" || fail "the parameters written differ from those read"

stop_loads_and_quit 001 002
outside_state | diff "$work/outside.before" - >&2 || fail "an outside file changed"
echo PASS
