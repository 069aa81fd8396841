# sshfs: one server host running sshd, sharing its own directory: $common
# is that directory, so checks read the files the server holds. Each
# station host's sshfs daemon runs on this machine; its ssh runs in the
# host's namespace, so every request crosses the host's own link.
fs_label=sshfs
fs_tools=(sshd sshfs ssh ssh-keygen)
fs_client=ssh

# The mount options that make creations and deletions visible at once and
# keep create-if-absent atomic across stations.
sshfs_options=dir_cache=no,attr_timeout=0,entry_timeout=0,negative_timeout=0,direct_io

# The file server: sshd on its own address only, with a key made for this run.
start_file_servers() {
  local dir
  plug_server 1
  dir=$(server_dir 1)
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
  on_server 1 /usr/sbin/sshd -D -e -f "$dir/sshd_config" 2>"$dir/sshd.log" &
  await 10 port_open 1 22 || daemon_failed sshd "$dir/sshd.log"
}

# mount_share mount namespace log: the server's directory at mount, with
# ssh in that namespace.
mount_share() {
  sshfs "root@$server_address:$shared" "$1" \
    -o "ssh_command=ip netns exec $2 ssh" \
    -o "IdentityFile=$work/client_key,BatchMode=yes,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,LogLevel=ERROR" \
    -o "$sshfs_options" 2>"$3" || fail "sshfs could not mount the shared directory at $1: $(cat "$3")"
}
