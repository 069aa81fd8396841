# GlusterFS: a volume replicated on two server hosts (replica 2, one brick
# each), each host with a glusterd of its own; a glusterfs client on each
# station host, with the client and volume options a common path needs.
fs_label=GlusterFS
fs_tools=(glusterd gluster glusterfs)
fs_client=glusterfs

# No attribute, entry or negative lookup cached, no data cached by the kernel.
gluster_client_options=(--attribute-timeout=0 --entry-timeout=0 --negative-timeout=0 --direct-io-mode=enable)
# Without these a file renamed into place or deleted is seen late, an open
# right after a rename fails, and the client, not the server, dates a file.
gluster_volume_options=(performance.stat-prefetch off performance.quick-read off performance.open-behind off
  features.ctime off)

gluster() {
  command gluster --mode=script --glusterd-sock="$(server_dir 1)/run/glusterd.socket" \
    --log-file="$(server_dir 1)/cli.log" "$@" >>"$(server_dir 1)/cli.out" 2>&1 ||
    fail "gluster $*: $(tail -n 3 "$(server_dir 1)/cli.out")"
}

peer_connected() {
  command gluster --mode=script --glusterd-sock="$(server_dir 1)/run/glusterd.socket" \
    --log-file="$(server_dir 1)/cli.log" peer status 2>/dev/null | grep -q 'Peer in Cluster (Connected)'
}

start_file_servers() {
  local n dir option
  for n in 1 2; do
    plug_server "$n"
    dir=$(server_dir "$n")
    mkdir -p "$dir/lib" "$dir/log" "$dir/run" "$dir/brick"
    # glusterd keeps its state, logs, sockets and pid files at fixed paths:
    # in its own mount namespace this server's folders stand there.
    on_server "$n" sh -c 'mount --bind "$1/lib" /var/lib/glusterd && mount --bind "$1/log" /var/log/glusterfs &&
      mount --bind "$1/run" /run && exec glusterd -N' glusterd "$dir" >"$dir/glusterd.out" 2>&1 &
  done
  for n in 1 2; do
    await 10 test -S "$(server_dir "$n")/run/glusterd.socket" ||
      daemon_failed glusterd "$(server_dir "$n")/log/glusterd.log"
  done
  gluster peer probe "$(server_address 2)"
  await 20 peer_connected || fail "GlusterFS: server 2 did not join: $(tail -n 3 "$(server_dir 1)/log/glusterd.log")"
  gluster volume create lan replica 2 "$(server_address 1):$(server_dir 1)/brick" \
    "$(server_address 2):$(server_dir 2)/brick" force
  gluster volume set lan "${gluster_volume_options[@]}"
  gluster volume start lan
  mount_common
}

mounted() { [ "$(stat -f -c %T "$1" 2>/dev/null)" = fuseblk ] && stat "$1/." >/dev/null 2>&1; }

# mount_share mount namespace log: the volume at mount, its client in that
# namespace's network.
mount_share() {
  nsenter --net="/run/netns/$2" glusterfs --volfile-server="$(server_address 1)" \
    --volfile-server="$(server_address 2)" --volfile-id=lan "${gluster_client_options[@]}" --log-file="$3" "$1" ||
    fail "glusterfs could not mount the volume at $1: $(tail -n 3 "$3")"
  await 20 mounted "$1" || fail "the glusterfs mount at $1 does not answer: $(tail -n 3 "$3")"
}
