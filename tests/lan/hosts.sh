# The test LAN's hosts on this machine, after the end-to-end stations piece:
# a file server in a network namespace running sshd, and station hosts in
# namespaces of their own, each mounting the server's shared directory (the
# common path, $common, as the server holds it, so checks read the files
# the server has) with sshfs and running the real binary from it in tmux.
# Everything is torn down on exit, whatever happened.
# Without root, network namespaces, FUSE, sshd or sshfs a test prints SKIP
# and exits 77, which CTest counts as skipped (and a benchmark passes on).

skip() {
  echo "SKIP: $*" >&2
  exit 77
}
[ "$(id -u)" = 0 ] || skip "the test LAN needs root"
[ -c /dev/fuse ] || skip "no /dev/fuse"
for tool in ip sshd sshfs ssh ssh-keygen fusermount3 mountpoint findmnt tmux; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || skip "$tool is not installed"
done
PATH=$PATH:/usr/sbin
{ exec 3<>/dev/fuse; } 2>/dev/null || skip "/dev/fuse cannot be opened"
exec 3<&-
ip netns add "tl$$probe" 2>/dev/null || skip "network namespaces cannot be made here"
ip netns del "tl$$probe"

lan_prefix="tl$$"
lan_switch="${lan_prefix}w"
lan_server="${lan_prefix}s"
server_address=10.77.0.1
shared="$common"
mkdir -p "$work/server" "$work/hosts"

host_namespace() { printf '%s' "${lan_prefix}h$1"; }
host_dir() { printf '%s' "$work/hosts/$1"; }
host_mount() { printf '%s' "$work/hosts/$1/lan"; }

# Host n's address on the switch: 10.77.0.1 is the server, stations from 10.77.1.10.
host_address() { printf '10.77.%d.%d' $(($1 / 200 + 1)) $(($1 % 200 + 10)); }

# Each LAN is registered under the process id of its test, so that the next
# test can take down what a test killed outright (SIGKILL runs no trap) left.
lan_registry=/run/tessaron-lan

mounts_beneath() { findmnt -rn -o TARGET | grep -F "$1/" | sort -r || true; }

# take_down pid work: ends the LAN of that test: its stations (waiting for
# their programs to end, since one still ending writes in its folders), its
# mounts (innermost first), the processes in its namespaces and the
# namespaces; removes its work directory only when no mount is left beneath it.
take_down() {
  local pid=$1 dir=$2 mount tries ns process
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
    for process in $(ip netns pids "$ns" 2>/dev/null); do kill "$process" 2>/dev/null || true; done
    ip netns del "$ns" 2>/dev/null || true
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
# A process id with its start time names this test and no later process.
started_at() { cut -d' ' -f22 "/proc/$1/stat" 2>/dev/null; }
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

# The file server: sshd on its own address only, with a key made for this run.
start_server() {
  local dir="$work/server"
  ssh-keygen -q -t ed25519 -N '' -f "$dir/host_key"
  ssh-keygen -q -t ed25519 -N '' -f "$work/client_key"
  cp "$work/client_key.pub" "$dir/authorized_keys"
  mkdir -p /run/sshd
  cat >"$dir/sshd_config" <<CONFIG
ListenAddress $server_address
HostKey $dir/host_key
PidFile none
AuthorizedKeysFile $dir/authorized_keys
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
MaxStartups 300
MaxSessions 300
Subsystem sftp internal-sftp
CONFIG
  plug "$lan_server" server "$server_address"
  ip netns exec "$lan_server" /usr/sbin/sshd -D -e -f "$dir/sshd_config" 2>"$dir/sshd.log" &
  local i
  for i in $(seq 100); do
    ip netns exec "$lan_server" bash -c "exec 3<>/dev/tcp/$server_address/22" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "sshd did not start: $(cat "$dir/sshd.log")"
}

# The mount options that make creations and deletions visible at once and
# keep create-if-absent atomic across stations.
sshfs_options=dir_cache=no,attr_timeout=0,entry_timeout=0,negative_timeout=0,direct_io

# mount_host n: the shared directory mounted at host_mount n. The sshfs
# daemon runs here; its ssh runs in the host's namespace, so every request
# crosses the host's own link.
mount_host() {
  local n=$1 mount
  mount=$(host_mount "$n")
  sshfs "root@$server_address:$shared" "$mount" \
    -o "ssh_command=ip netns exec $(host_namespace "$n") ssh" \
    -o "IdentityFile=$work/client_key,BatchMode=yes,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,LogLevel=ERROR" \
    -o "$sshfs_options" || fail "sshfs could not mount the shared directory on host $n"
  mountpoint -q "$mount" || fail "host $n has no mount at $mount"
}

# add_host n: station host n, plugged into the switch, with the shared directory mounted.
add_host() {
  local n=$1
  mkdir -p "$(host_mount "$n")" "$(host_dir "$n")/drive-c"
  plug "$(host_namespace "$n")" "p$n" "$(host_address "$n")"
  mount_host "$n"
}

# Whether host n has a mount of the shared directory (live or dead), read
# from the mount table: a dead mount does not answer stat.
has_mount() { findmnt -rn --mountpoint "$(host_mount "$1")" >/dev/null; }

# kill_host_mount n: host n loses the file server: its sshfs connection (the
# ssh in the host's namespace) is killed, and sshfs gives up the mount: what
# the station had open fails, and the mount point is the host's own empty
# directory or answers with errors.
kill_host_mount() {
  local n=$1 process
  for process in $(ip netns pids "$(host_namespace "$n")"); do
    [ "$(cat "/proc/$process/comm" 2>/dev/null)" = ssh ] && kill -KILL "$process"
  done
  mount_is_dead() { ! has_mount "$n" || ! stat "$(host_mount "$n")/." >/dev/null 2>&1; }
  wait_until "host $n's mount is gone" mount_is_dead
}

# remount_host n: host n mounts the shared directory again where the dead
# mount was; its stations find the new one by the path they started in.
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
