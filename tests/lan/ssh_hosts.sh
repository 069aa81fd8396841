# Station hosts that an admin reaches over ssh, as on a real LAN: each runs
# an sshd of its own on its address, in a UTS namespace with a host name of
# its own (ws001, ...), a home of its own (/root, so ~ and drive C are the
# host's), the build's binary as its installed tessaron and the volume at
# one path on every host, $lan_path. Commands go
# from an admin host on the switch, through an ssh that knows the hosts'
# names and this run's key. Source it after lib.sh.

lan_path="$work/lan"
mkdir -p "$lan_path" "$work/admin/bin" "$work/installed"
# The build's binary as each host's installed program: this folder over
# /usr/local/bin in the host's own mount namespace, on the PATH sshd gives.
ln -s "$binary" "$work/installed/tessaron"
ssh-keygen -q -t ed25519 -N '' -f "$work/admin/key"

# host_name n: ws001 for host 1.
host_name() { printf 'ws%03d' "$1"; }

# host_home n: the folder that is /root on host n.
host_home() { printf '%s' "$(host_dir "$1")/home"; }

# The admin's ssh: this run's key, no questions, the hosts by their names.
: >"$work/admin/ssh_config"
cat >"$work/admin/bin/ssh" <<SCRIPT
#!/bin/sh
exec /usr/bin/ssh -F "$work/admin/ssh_config" "\$@"
SCRIPT
chmod +x "$work/admin/bin/ssh"
plug "$(host_namespace 0)" p0 "$(host_address 0)"

# as_admin command...: runs the command on the admin host, its ssh first in PATH.
as_admin() { ip netns exec "$(host_namespace 0)" env PATH="$work/admin/bin:$PATH" "$@"; }

# ssh_host n: host n (added already) answers ssh as root under its name.
ssh_host() {
  local n=$1 dir name
  dir=$(host_dir "$n")
  name=$(host_name "$n")
  mkdir -p "$(host_home "$n")" /run/sshd
  ssh-keygen -q -t ed25519 -N '' -f "$dir/host_key"
  cp "$work/admin/key.pub" "$dir/authorized_keys"
  write_sshd_config "$(host_address "$n")" "$dir"
  cat >>"$work/admin/ssh_config" <<CONFIG
Host $name
  HostName $(host_address "$n")
  User root
  IdentityFile $work/admin/key
  BatchMode yes
  StrictHostKeyChecking no
  UserKnownHostsFile /dev/null
  LogLevel ERROR
CONFIG
  on_host "$n" unshare --uts --mount --propagation private sh -c \
    "hostname $name && mount --bind '$(host_home "$n")' /root && mount --bind '$(host_mount "$n")' '$lan_path' &&
     mount --bind '$work/installed' /usr/local/bin &&
     exec /usr/sbin/sshd -D -e -f '$dir/sshd_config'" 2>"$dir/sshd.log" &
  await 10 as_admin bash -c "exec 3<>/dev/tcp/$(host_address "$n")/22" 2>/dev/null || daemon_failed "host $n's sshd" "$dir/sshd.log"
}

# readme_block after [hosts]: the README's next shell block after the line
# that starts with after, with the test's hosts (pdsh's list and the ssh
# loop's) and its common path put in.
readme_block() {
  local readme
  readme="$(dirname "${BASH_SOURCE[0]}")/../../README.md"
  awk -v after="$1" 'index($0, after) == 1 { found = 1 } found && /^```sh$/ { inside = 1; next }
    inside && /^```$/ { exit } inside { print }' "$readme" |
    sed -e "s|ws\[001-040\]|${2:-}|g" -e "s|ws001 ws002 ws003|${2:-}|g" -e "s|/mnt/lan|$lan_path|g"
}
