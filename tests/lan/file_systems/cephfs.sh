# CephFS: one monitor, a metadata server and an object store on server host
# 1, a second object store on server host 2 (both in memory), every file
# kept on both; a ceph-fuse client on each station host. Without cephx:
# the test LAN is the only network.
fs_label=CephFS
fs_tools=(ceph-mon ceph-osd ceph-mds ceph-fuse ceph monmaptool)
fs_client=ceph-fuse

ceph_dir() { printf '%s' "$work/ceph"; }
ceph_conf() { printf '%s' "$(ceph_dir)/ceph.conf"; }

write_ceph_conf() {
  local dir
  dir=$(ceph_dir)
  mkdir -p "$dir/run" "$dir/log" "$dir/mon" "$dir/osd" "$dir/mds"
  cat >"$(ceph_conf)" <<CONFIG
[global]
fsid = $(cat /proc/sys/kernel/random/uuid)
mon host = v1:$server_address:6789
mon initial members = a
public network = 10.77.0.0/16
ms bind msgr2 = false
auth cluster required = none
auth service required = none
auth client required = none
keyring = /dev/null
run dir = $dir/run
admin socket = $dir/run/\$name.\$pid.asok
log file = $dir/log/\$name.log
mon data = $dir/mon/\$name
osd data = $dir/osd/\$name
mds data = $dir/mds/\$name
osd objectstore = memstore
memstore device bytes = 4294967296
osd pool default size = 2
osd pool default min size = 1
osd pool default pg num = 8
osd pool default pgp num = 8
osd crush chooseleaf type = 0
# A store placing itself at its start may ask the monitor before it knows
# the cluster, and is refused: the stores are placed by hand instead.
osd crush update on start = false
osd class update on start = false
# The monitor commits each change of the bring-up at once, not a second later.
mon tick interval = 1
paxos propose interval = 0.05
paxos min wait = 0.01
mds beacon interval = 1
# A look at a directory that other clients change waits for the next tick.
mds tick interval = 0.2
# A host that dies keeps its files' capabilities, and every other client
# that needs them waits, until the metadata server evicts it.
mds cap revoke eviction timeout = 5
[mon]
pid file = $dir/run/\$name.pid
[osd]
pid file = $dir/run/\$name.pid
[mds]
pid file = $dir/run/\$name.pid
CONFIG
}

ceph() { on_server 1 ceph -c "$(ceph_conf)" "$@" 2>>"$(ceph_dir)/log/cli.err"; }

# start_osd n uuid: object store n, made and started on server host n + 1.
start_osd() {
  local n=$1 uuid=$2
  mkdir -p "$(ceph_dir)/osd/osd.$n"
  on_server $((n + 1)) ceph-osd -c "$(ceph_conf)" -i "$n" --mkfs --osd-uuid "$uuid" 2>>"$(ceph_dir)/log/osd.$n.log" &&
    on_server $((n + 1)) ceph-osd -c "$(ceph_conf)" -i "$n" 2>>"$(ceph_dir)/log/osd.$n.log"
}

start_file_servers() {
  local dir n uuid=() starting=()
  plug_server 1
  plug_server 2
  write_ceph_conf
  dir=$(ceph_dir)
  monmaptool --create --addv a "v1:$server_address:6789" --fsid "$(sed -n 's/^fsid = //p' "$(ceph_conf)")" \
    "$dir/monmap" >/dev/null || fail "monmaptool could not make the monitor map"
  on_server 1 ceph-mon -c "$(ceph_conf)" --mkfs -i a --monmap "$dir/monmap" 2>"$dir/log/mon-mkfs.err" ||
    daemon_failed "the monitor's store" "$dir/log/mon-mkfs.err"
  on_server 1 ceph-mon -c "$(ceph_conf)" -i a 2>>"$dir/log/mon.a.log" || daemon_failed ceph-mon "$dir/log/mon.a.log"
  # The two object stores are made and started at once.
  # The first commands may come before the monitor takes any, and a busy
  # monitor refuses one now and then (EPERM, "problem getting command
  # descriptions"); each is the same made again.
  for n in 0 1; do
    uuid[n]=$(cat /proc/sys/kernel/random/uuid)
    await 20 ceph osd new "${uuid[n]}" "$n" >/dev/null && await 20 ceph osd crush add "osd.$n" 1 root=default >/dev/null ||
      fail "CephFS: no object store $n: $(tail -n 3 "$dir/log/cli.err")"
  done
  for n in 0 1; do
    start_osd "$n" "${uuid[n]}" &
    starting[n]=$!
  done
  for n in 0 1; do wait "${starting[n]}" || daemon_failed "ceph-osd $n" "$dir/log/osd.$n.log"; done
  await 20 ceph osd pool create cephfs_data >/dev/null && await 20 ceph osd pool create cephfs_metadata >/dev/null &&
    await 20 ceph fs new cephfs cephfs_metadata cephfs_data >/dev/null || fail "CephFS: no file system: $(tail -n 3 "$dir/log/cli.err")"
  mkdir -p "$dir/mds/mds.a"
  on_server 1 ceph-mds -c "$(ceph_conf)" -i a >>"$dir/log/mds.a.log" 2>&1 || daemon_failed ceph-mds "$dir/log/mds.a.log"
  mount_common
}

mounted() { mountpoint -q "$1" && stat "$1/." >/dev/null 2>&1; }
ceph_fuse() { nsenter --net="/run/netns/$2" ceph-fuse -c "$(ceph_conf)" --log-file="$3" "$1" >>"$3.out" 2>&1; }

# mount_share mount namespace log: the volume at mount, its client in that
# namespace's network. The first mount waits for the metadata server to
# take up the file system.
mount_share() {
  await 30 ceph_fuse "$@" || fail "ceph-fuse could not mount the volume at $1: $(tail -n 3 "$3.out")"
  await 20 mounted "$1" || fail "the CephFS mount at $1 does not answer: $(tail -n 3 "$3")"
}
