# The package's maintainer scripts against a systemctl that logs what it is
# asked and lists the stations' units as a test sets them, in a mount
# namespace whose /run is a tmpfs of its own (so that /run/systemd/system can
# say that systemd runs): prerm stops the running stations before a removal
# or an upgrade, and postinst starts again those that ran before the upgrade,
# and only those. Where systemd does not run, neither touches a unit.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ "${1:-}" != --inside ]; then
  if [ "$(id -u)" != 0 ] || ! unshare --mount true 2>/dev/null; then
    echo "SKIP: a mount namespace of its own needs root" >&2
    exit 77
  fi
  exec unshare --mount --propagation private bash "$0" --inside
fi
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
mount -t tmpfs tmpfs /run
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# Every call is logged; list-units prints $work/units (UNIT LOAD ACTIVE SUB DESCRIPTION).
cat >"$work/bin/systemctl" <<SCRIPT
#!/bin/sh
echo "systemctl \$*" >>"$work/calls"
[ "\$1" != list-units ] || cat "$work/units"
SCRIPT
cat >"$work/bin/systemd-sysusers" <<SCRIPT
#!/bin/sh
echo "systemd-sysusers \$*" >>"$work/calls"
SCRIPT
chmod +x "$work/bin/"*
export PATH="$work/bin:$PATH"
units() { printf '%s\n' "$@" >"$work/units"; }
run() {
  : >"$work/calls"
  sh "$root/packaging/$1" "$2" || fail "$1 $2 failed"
}
calls() { grep -v '^systemctl list-units' "$work/calls" | tr '\n' ';'; }

units 'tessaron-station@mnt-lan.service loaded active running Tessaron station in the common path /mnt/lan' \
  'tessaron-station@srv-b.service loaded activating auto-restart Tessaron station in the common path /srv/b' \
  'tessaron-station@srv-c.service loaded failed failed Tessaron station in the common path /srv/c' \
  'tessaron-station@srv-d.service loaded inactive dead Tessaron station in the common path /srv/d'

# Without systemd running, no unit is touched; the account is made all the same.
run prerm upgrade
[ "$(calls)" = "" ] || fail "prerm without systemd: $(calls)"
run postinst configure
[ "$(calls)" = "systemd-sysusers tessaron.conf;" ] || fail "postinst without systemd: $(calls)"

mkdir -p /run/systemd/system
run prerm upgrade
[ "$(calls)" = "systemctl stop tessaron-station@mnt-lan.service tessaron-station@srv-b.service;" ] ||
  fail "prerm upgrade: $(calls)"
units 'tessaron-station@srv-d.service loaded inactive dead Tessaron station in the common path /srv/d'
run postinst configure
[ "$(calls)" = "systemd-sysusers tessaron.conf;systemctl daemon-reload;systemctl start tessaron-station@mnt-lan.service tessaron-station@srv-b.service;" ] ||
  fail "postinst after the upgrade: $(calls)"
# Once only: the next configure starts nothing.
run postinst configure
[ "$(calls)" = "systemd-sysusers tessaron.conf;systemctl daemon-reload;" ] || fail "postinst again: $(calls)"

# An upgrade that dpkg undoes starts them again too.
units 'tessaron-station@mnt-lan.service loaded active running Tessaron station in the common path /mnt/lan'
run prerm upgrade
run postinst abort-upgrade
[ "$(calls)" = "systemctl daemon-reload;systemctl start tessaron-station@mnt-lan.service;" ] ||
  fail "postinst abort-upgrade: $(calls)"

# A removal stops them and notes nothing to start.
run prerm remove
[ "$(calls)" = "systemctl stop tessaron-station@mnt-lan.service;" ] || fail "prerm remove: $(calls)"
[ ! -e /run/tessaron-stations.restart ] || fail "a removal noted stations to start again"
units
run prerm remove
[ "$(calls)" = "" ] || fail "prerm remove without stations: $(calls)"
echo PASS
