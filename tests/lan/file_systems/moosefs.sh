# MooseFS: a master on server host 1 and a chunk server on each of server
# hosts 1 and 2; an mfsmount client on each station host, with no
# attributes or directory entries cached.
fs_label=MooseFS
fs_tools=(mfsmaster mfschunkserver mfsmount)
fs_client=mfsmount

mfsmount_options=mfsattrcacheto=0,mfsentrycacheto=0,mfsdirentrycacheto=0,mfsnegentrycacheto=0

start_file_servers() {
  local n dir
  plug_server 1
  plug_server 2
  dir=$(server_dir 1)/master
  mkdir -p "$dir"
  cp /var/lib/mfs/metadata.mfs.empty "$dir/metadata.mfs"
  echo "$(server_address 1)/16 / rw,alldirs,maproot=0" >"$dir/mfsexports.cfg"
  cat >"$dir/mfsmaster.cfg" <<CONFIG
WORKING_USER = root
WORKING_GROUP = root
DATA_PATH = $dir
EXPORTS_FILENAME = $dir/mfsexports.cfg
CONFIG
  on_server 1 mfsmaster -f -c "$dir/mfsmaster.cfg" >"$dir/out" 2>&1 &
  await 10 port_open 1 9421 || daemon_failed mfsmaster "$dir/out"
  for n in 1 2; do
    dir=$(server_dir "$n")/chunks
    mkdir -p "$dir/disk"
    echo "$dir/disk" >"$dir/mfshdd.cfg"
    cat >"$dir/mfschunkserver.cfg" <<CONFIG
WORKING_USER = root
WORKING_GROUP = root
DATA_PATH = $dir
HDD_CONF_FILENAME = $dir/mfshdd.cfg
HDD_LEAVE_SPACE_DEFAULT = 64MiB
MASTER_HOST = $(server_address 1)
CONFIG
    on_server "$n" mfschunkserver -f -c "$dir/mfschunkserver.cfg" >"$dir/out" 2>&1 &
  done
  for n in 1 2; do
    await 10 port_open "$n" 9422 || daemon_failed mfschunkserver "$(server_dir "$n")/chunks/out"
  done
  mount_common
  # Files are written once the master knows the chunk servers' disks.
  writable() { echo chunk 2>/dev/null >"$common/.writable" && rm -f "$common/.writable"; }
  await 30 writable || fail "MooseFS: the volume takes no file: $(tail -n 3 "$(server_dir 1)/master/out")"
}

mounted() { mountpoint -q "$1" && stat "$1/." >/dev/null 2>&1; }

# mount_share mount namespace log: the volume at mount, its client in that
# namespace's network.
mount_share() {
  nsenter --net="/run/netns/$2" mfsmount "$1" -H "$(server_address 1)" -o "$mfsmount_options" >"$3" 2>&1 ||
    fail "mfsmount could not mount the volume at $1: $(tail -n 3 "$3")"
  await 20 mounted "$1" || fail "the MooseFS mount at $1 does not answer: $(tail -n 3 "$3")"
}
