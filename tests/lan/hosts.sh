# The test LAN's hosts on this machine, after the end-to-end stations piece:
# file server hosts in network namespaces, and station hosts in namespaces
# of their own, each mounting the shared volume (the common path) with the
# client of the file system that TESSARON_LAN_FS names (file_systems/ beside
# this file: sshfs, the default, glusterfs, moosefs or cephfs) and running
# the real binary from it in tmux. The test reads and writes the volume at
# $common ($shared): sshfs's server directory itself, or a mount of the
# clustered volume on the first server host.
# Everything is torn down on exit, whatever happened.
# Without root, network namespaces or FUSE, without the file system's tools,
# or where one of its daemons cannot start here, a test prints SKIP and
# exits 77, which CTest counts as skipped (and a benchmark passes on).

skip() {
  echo "SKIP: $*" >&2
  exit 77
}
lan_fs=${TESSARON_LAN_FS:-sshfs}
lan_fs_file="$(dirname "${BASH_SOURCE[0]}")/file_systems/$lan_fs.sh"
[ -f "$lan_fs_file" ] || fail "TESSARON_LAN_FS=$lan_fs: no such file system in $(dirname "$lan_fs_file")"
source "$lan_fs_file"
[ "$(id -u)" = 0 ] || skip "the test LAN needs root"
[ -c /dev/fuse ] || skip "no /dev/fuse"
PATH=$PATH:/usr/sbin
for tool in ip nsenter fusermount3 mountpoint findmnt tmux "${fs_tools[@]}"; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
{ exec 3<>/dev/fuse; } 2>/dev/null || skip "/dev/fuse cannot be opened"
exec 3<&-
ip netns add "tl$$probe" 2>/dev/null || skip "network namespaces cannot be made here"
ip netns del "tl$$probe"

lan_prefix="tl$$"
lan_switch="${lan_prefix}w"
mkdir -p "$work/hosts"

# Server host n (from 1) at 10.77.0.n; the first one is the file server's
# address for every client.
server_namespace() { printf '%s' "${lan_prefix}s$1"; }
server_address() { printf '10.77.0.%d' "$1"; }
server_dir() { printf '%s' "$work/server$1"; }
lan_server=$(server_namespace 1)
server_address=$(server_address 1)
shared="$common"

host_namespace() { printf '%s' "${lan_prefix}h$1"; }
host_dir() { printf '%s' "$work/hosts/$1"; }
host_mount() { printf '%s' "$work/hosts/$1/lan"; }

# Host n's address on the switch: servers are 10.77.0.n, stations from 10.77.1.10.
host_address() { printf '10.77.%d.%d' $(($1 / 200 + 1)) $(($1 % 200 + 10)); }

# Each LAN is registered under the process id of its test, so that the next
# test can take down what a test killed outright (SIGKILL runs no trap) left.
lan_registry=/run/tessaron-lan

mounts_beneath() { findmnt -rn -o TARGET | grep -F "$1/" | sort -r || true; }

# Whether every one of the processes has ended (a zombie has).
all_ended() {
  local process
  for process in "$@"; do
    [ -r "/proc/$process/stat" ] && [ "$(cut -d' ' -f3 "/proc/$process/stat" 2>/dev/null)" != Z ] && return 1
  done
  return 0
}

# take_down pid work: ends the LAN of that test: its stations (waiting for
# their programs to end, since one still ending writes in its folders), its
# mounts (innermost first), the processes in its namespaces (the file
# servers' daemons and the clients, which may outlive their mounts; waiting
# for them, since a daemon writes in its folder to the end) and the
# namespaces; removes its work directory only when no mount is left beneath it.
take_down() {
  local pid=$1 dir=$2 mount tries ns process processes=() i
  # Only a work directory of this library: never a path that would match every mount.
  case $dir in /?*/tmp.*) ;; *) return 1 ;; esac
  end_stations "$dir/tmux.socket"
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    [ -z "$(mounts_beneath "$dir")" ] && break
    for mount in $(mounts_beneath "$dir"); do
      fusermount3 -u "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || true
    done
    sleep 0.2
  done
  for ns in $(ip netns list | awk '{print $1}' | grep -E "^tl${pid}[swh]" || true); do
    for process in $(ip netns pids "$ns" 2>/dev/null); do
      kill -KILL "$process" 2>/dev/null || true
      processes+=("$process")
    done
    ip netns del "$ns" 2>/dev/null || true
  done
  for i in $(seq 50); do
    all_ended "${processes[@]}" && break
    sleep 0.1
  done
  if [ -n "$(mounts_beneath "$dir")" ]; then
    echo "WARNING: mounts left beneath $dir; not removing it:" >&2
    mounts_beneath "$dir" >&2
    return 1
  fi
  rm -rf "$dir"
  rm -f "$lan_registry/$pid"
}

sweep_dead_lans() {
  local entry pid
  for entry in "$lan_registry"/*; do
    [ -f "$entry" ] || continue
    pid=${entry##*/}
    # A test killed a moment ago may still be a zombie: that is dead too.
    [ -r "/proc/$pid/stat" ] && [ "$(cut -d' ' -f3 "/proc/$pid/stat")" != Z ] && continue
    take_down "$pid" "$(cat "$entry")" || true
  done
}

take_down_this_lan() {
  kill "$lan_watchdog" 2>/dev/null || true
  take_down $$ "$work" || keep_work=1
}
teardown_steps+=(take_down_this_lan)
mkdir -p "$lan_registry"
sweep_dead_lans
echo "$work" >"$lan_registry/$$"

# A test that hangs ends itself, with its clean-up, before CTest would kill it.
lan_deadline=${lan_deadline:-540}
trap 'exit 143' TERM
lan_test_started=$(started_at $$)
(
  trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
  sleep "$lan_deadline" &
  sleeper=$!
  wait "$sleeper" || exit 0
  # Never a process that took over the test's id.
  [ "$(started_at $$)" = "$lan_test_started" ] && kill -TERM $$
) 2>/dev/null &
lan_watchdog=$!

# The switch: a bridge in a namespace of its own, so nothing touches the
# machine's own network.
make_switch() {
  ip netns add "$lan_switch"
  ip -n "$lan_switch" link add br0 type bridge
  ip -n "$lan_switch" link set br0 up
}

# plug namespace port address: a namespace with one link to the switch.
plug() {
  local ns=$1 port=$2 address=$3
  ip netns add "$ns"
  ip link add eth0 netns "$ns" type veth peer name "$port" netns "$lan_switch"
  ip -n "$lan_switch" link set "$port" master br0 up
  ip -n "$ns" addr add "$address/16" dev eth0
  ip -n "$ns" link set eth0 up
  ip -n "$ns" link set lo up
}

# plug_server n: server host n on the switch, with its folder.
plug_server() {
  mkdir -p "$(server_dir "$1")"
  plug "$(server_namespace "$1")" "srv$1" "$(server_address "$1")"
}

# on_server n command...: runs a command in server host n's namespace.
on_server() {
  local n=$1
  shift
  ip netns exec "$(server_namespace "$n")" "$@"
}

# port_open n port: whether server host n answers on the TCP port.
port_open() { on_server "$1" bash -c "exec 3<>/dev/tcp/$(server_address "$1")/$2" 2>/dev/null; }

# await seconds command...: polls the command (ten times a second) until it
# succeeds; false once the seconds have passed.
await() {
  local tenths=$(($1 * 10)) i
  shift
  for i in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# daemon_failed what log: a daemon of the file system did not start here;
# the test skips, saying which and the end of its log.
daemon_failed() { skip "$fs_label: $1 cannot start here: $(tail -n 3 "$2" 2>/dev/null | tr '\n' ' ')"; }

# start_server: the file system's servers, and $shared reaching the volume;
# says how long they took to come up.
start_server() {
  local started
  started=$(date +%s%N)
  start_file_servers
  echo "$fs_label: file servers up in $(awk -v ns=$(($(date +%s%N) - started)) 'BEGIN { printf "%.1f", ns / 1e9 }') s"
}

# mount_common: the volume mounted at $common by a client on server host 1,
# with what the test wrote there before (its parameter file) copied in.
mount_common() {
  mv "$common" "$work/common.before"
  mkdir "$common"
  mount_share "$common" "$lan_server" "$(server_dir 1)/common-client.log"
  cp -a "$work/common.before/." "$common/"
  rm -rf "$work/common.before"
}

# mount_host n: the volume mounted at host_mount n by the file system's
# client, which reaches the servers through the host's own link.
mount_host() {
  local n=$1 mount
  mount=$(host_mount "$n")
  mount_share "$mount" "$(host_namespace "$n")" "$(host_dir "$n")/client.log"
  mountpoint -q "$mount" || fail "host $n has no mount at $mount"
}

# add_host n: station host n, plugged into the switch, with the volume mounted.
add_host() {
  local n=$1
  mkdir -p "$(host_mount "$n")" "$(host_dir "$n")/drive-c"
  plug "$(host_namespace "$n")" "p$n" "$(host_address "$n")"
  mount_host "$n"
}

# Whether host n has a mount of the volume (live or dead), read from the
# mount table: a dead mount does not answer stat.
has_mount() { findmnt -rn --mountpoint "$(host_mount "$1")" >/dev/null; }

# kill_host_mount n: host n loses the file server: its client's connection
# (the process fs_client names in the host's namespace) is killed, and the
# mount fails: what the station had open fails, and the mount point is the
# host's own empty directory or answers with errors.
kill_host_mount() {
  local n=$1 process
  for process in $(ip netns pids "$(host_namespace "$n")"); do
    [ "$(cat "/proc/$process/comm" 2>/dev/null)" = "$fs_client" ] && kill -KILL "$process"
  done
  mount_is_dead() { ! has_mount "$n" || ! stat "$(host_mount "$n")/." >/dev/null 2>&1; }
  wait_until "host $n's mount is gone" mount_is_dead
}

# remount_host n: host n mounts the volume again where the dead mount was;
# its stations find the new one by the path they started in.
remount_host() {
  local n=$1
  if has_mount "$n"; then fusermount3 -u "$(host_mount "$n")" 2>/dev/null || umount -l "$(host_mount "$n")"; fi
  mount_host "$n"
}

# make_lan n: the switch, the server holding the binary, and n station
# hosts. The hosts' folder is a shared mount, as a systemd host's root is: a
# mount made there later reaches the stations already running, each in the
# mount namespace that ip netns exec gave it.
make_lan() {
  mount --bind "$work/hosts" "$work/hosts"
  mount --make-shared "$work/hosts"
  make_switch
  start_server
  install_binary
  local n
  for n in $(seq "$1"); do add_host "$n"; done
}

# start_stations_on_hosts id...: each station on a host of its own, from host 1.
start_stations_on_hosts() {
  local host=1 id
  for id in "$@"; do
    start_station_on "$host" "$id"
    host=$((host + 1))
  done
}

# Every station runs the program the server holds, as on a real LAN.
install_binary() { cp "$binary" "$shared/tessaron"; }

# start_station_on n id [group]: starts station id on host n, in the shared
# directory as that host mounts it, with the binary from there (under
# station_prefix, where a test sets one).
start_station_on() {
  local n=$1 id=$2 group=${3:-MAINGRP} dir mount
  dir=$(host_dir "$n")
  mount=$(host_mount "$n")
  rm -f "$dir/exit"
  printf '%s %s\r\n' "$id" "$group" >"$dir/drive-c/ws.id"
  cat >"$dir/run.sh" <<SCRIPT
cd "$mount"
TESSARON_DRIVE_C="$dir/drive-c" $station_prefix ./tessaron
echo \$? >"$dir/exit"
exec sleep 3600
SCRIPT
  tmux -S "$socket" -f /dev/null new-session -d -s "station-$id" -x 80 -y 25 \
    "ip netns exec $(host_namespace "$n") bash $dir/run.sh"
  station_home[$id]=$dir
  current=$id
}

# start_headless_station_on n id [group]: starts station id without a screen
# (--station) on host n, in the shared directory as that host mounts it, with
# the binary from there; its standard error is station_log.
start_headless_station_on() {
  local n=$1 id=$2 group=${3:-MAINGRP} dir
  dir=$(host_dir "$n")
  rm -f "$dir/exit" "$dir/pid"
  [ -n "${own_identity:-}" ] || printf '%s %s\r\n' "$id" "$group" >"$dir/drive-c/ws.id"
  write_headless_script "$dir" "$(host_mount "$n")" TESSARON_DRIVE_C="$dir/drive-c" ./tessaron --station
  ip netns exec "$(host_namespace "$n")" bash "$dir/run.sh" &
  station_home[$id]=$dir
  current=$id
}

# The stations of a test that runs both ways (start_stations), each on a
# host of its own of a LAN made for them.
start_stations_on_lan() {
  make_lan "$#"
  start_stations_on_hosts "$@"
}

# start_nic_test_on_two_hosts [comment]: stations A01 on host 1 and B02 on
# host 2 wait; A01 leaves wait mode and starts a NIC test, which B02 runs.
start_nic_test_on_two_hosts() {
  start_station_on 1 A01
  expect_start_screen
  start_station_on 2 B02
  expect_start_screen
  use_station A01
  leave_wait_mode
  start_coordinated_test n "$@"
  use_station B02
  expect_at 39 19 "NIC Throughput Test"
}

# on_host n command...: runs a command in host n's namespace.
on_host() {
  local n=$1
  shift
  ip netns exec "$(host_namespace "$n")" "$@"
}
