# tessaron --check on every station host at once: the volume mounted as the
# README says is fit on each, and the check leaves it as it found it; the
# same volume without the options that keep the stations in step is not
# fit, and says why (CephFS has none such: its client comes as it is, and a
# server whose stamps leave a file's time is the unit tests' undated one).
# Each host's verdict lines, and how long a check took.
source "$(dirname "$0")/lib.sh"
hosts=3
make_lan "$hosts"
echo kept >"$shared/qxlparms.cfg"
# Every entry with its size and mode (a directory's size on CephFS is what it holds, updated late).
listing() { (cd "$shared" && find . -mindepth 1 -printf '%p %s %m\n' | sort); }
before=$(listing)

# run_checks label: the check on every host at once, each in its mount;
# their exit codes in $work/check.<n>.code, their output in $work/check.<n>.
run_checks() {
  local n started checks=()
  started=$(date +%s%N)
  for n in $(seq "$hosts"); do
    on_host "$n" sh -c "cd $(host_mount "$n") && $binary --check --stations $hosts; echo \$? >$work/check.$n.code" \
      >"$work/check.$n" 2>&1 &
    checks+=($!)
  done
  wait "${checks[@]}"
  echo "$fs_label, $1: the checks took $(awk -v ns=$(($(date +%s%N) - started)) 'BEGIN { printf "%.1f", ns / 1e9 }') s"
  for n in $(seq "$hosts"); do
    echo "host $n:"
    sed 's/^/  /' "$work/check.$n"
  done
  [ "$(listing)" = "$before" ] || fail "$1: the check left the common path changed: $(diff <(echo "$before") <(listing))"
}

run_checks "mounted as the README says"
for n in $(seq "$hosts"); do
  [ "$(cat "$work/check.$n.code")" = 0 ] || fail "host $n: the check did not find the volume fit"
  [ "$(tail -n 1 "$work/check.$n")" = fit ] || fail "host $n: the last line is not \"fit\""
  grep -q "^stations: fit ($hosts took part: " "$work/check.$n" || fail "host $n: the stations are not named"
done

# Without the options: what the README warns of on each.
case $lan_fs in
  sshfs) sshfs_options=attr_timeout=0,entry_timeout=0,negative_timeout=0,direct_io ;;
  glusterfs)
    gluster volume reset lan
    gluster_client_options=()
    ;;
  moosefs) mfsmount_options=mfsattrcacheto=1,mfsentrycacheto=1,mfsdirentrycacheto=1,mfsnegentrycacheto=1 ;;
  cephfs)
    echo PASS
    exit 0
    ;;
esac
for n in $(seq "$hosts"); do remount_host "$n"; done
run_checks "mounted on the defaults"
for n in $(seq "$hosts"); do
  [ "$(cat "$work/check.$n.code")" = 1 ] || fail "host $n: the check found the volume on its defaults fit"
  tail -n 1 "$work/check.$n" | grep -q '^not fit: ' || fail "host $n: the last line is not \"not fit: ...\""
done
echo PASS
