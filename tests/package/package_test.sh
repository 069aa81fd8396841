# The Debian package as tools/package builds it, unpacked with dpkg -x into
# a scratch folder and never installed: its files and fields, what
# `cmake --install` installs beside it, the unpacked programs (--init finds
# its files in the package's share folder), each man page, the maintainer
# scripts, and the systemd unit, which runs the installed program and which
# systemd-analyze verifies and scores where systemd is there.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

deb=$("$root/tools/package" "$work/build" 2>"$work/package.log") ||
  fail "tools/package failed: $(tail -n 30 "$work/package.log")"
[ "$(basename "$deb")" = tessaron_2.10_amd64.deb ] || fail "the package is named $deb"
tree="$work/tree"
dpkg -x "$deb" "$tree"

files() { (cd "$1" && find . -type f | sed 's|^\./||' | sort); }
expected="usr/bin/tessaron
usr/bin/tessaron-report
usr/lib/systemd/system/tessaron-station@.service
usr/lib/sysusers.d/tessaron.conf
usr/share/man/man1/tessaron-report.1.gz
usr/share/man/man1/tessaron.1.gz
usr/share/tessaron/QX_TS210.PCX
usr/share/tessaron/README.TXT
usr/share/tessaron/about.txt
usr/share/tessaron/qxlparms.cfg"
[ "$(files "$tree")" = "$expected" ] || fail "the package holds: $(files "$tree")"
for name in QX_TS210.PCX README.TXT about.txt qxlparms.cfg; do
  cmp -s "$tree/usr/share/tessaron/$name" "$root/assets/$name" || fail "$name differs from assets/$name"
done
cmake --install "$work/build" --prefix "$work/prefix/usr" >/dev/null
[ "$(files "$work/prefix")" = "$expected" ] || fail "cmake --install installs: $(files "$work/prefix")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package) $(field Version)" = "tessaron 2.10" ] || fail "package $(field Package) $(field Version)"
depends=$(field Depends)
for library in libncursesw6 libpng16-16 libcairo2 fonts-dejavu-core; do
  grep -qE "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends names no $library: $depends"
done
! grep -q sdl <<<"$depends" || fail "SDL is a dependency: $depends"
[ "$(field Recommends)" = libsdl2-2.0-0 ] || fail "Recommends: $(field Recommends)"
dpkg-deb -I "$deb" postinst | grep -q 'systemd-sysusers tessaron.conf' || fail "postinst makes no account"
dpkg-deb -I "$deb" prerm | grep -q 'systemctl stop' || fail "prerm stops no station"

version="QX Dezo(tm) Tessaron(tm) Version 2.10"
[ "$("$tree/usr/bin/tessaron" --version)" = "$version" ] || fail "tessaron --version: $("$tree/usr/bin/tessaron" --version)"
[ "$("$tree/usr/bin/tessaron-report" --version)" = "tessaron-report ($version)" ] || fail "tessaron-report --version"
lan="$work/lan"
"$tree/usr/bin/tessaron" --init "$lan" >/dev/null || fail "the unpacked tessaron --init failed"
cmp -s "$lan/README.TXT" "$tree/usr/share/tessaron/README.TXT" && cmp -s "$lan/tessaron" "$tree/usr/bin/tessaron" &&
  cmp -s "$lan/qxlparms.cfg" "$tree/usr/share/tessaron/qxlparms.cfg" || fail "--init did not copy the package's files"

# Each page formats without a warning and covers every option its program's --help lists.
for program in tessaron tessaron-report; do
  page="$tree/usr/share/man/man1/$program.1.gz"
  MANWIDTH=80 man --warnings=all -l "$page" >"$work/$program.txt" 2>"$work/$program.err" || fail "man -l $page failed"
  [ ! -s "$work/$program.err" ] || fail "man -l $page warned: $(cat "$work/$program.err")"
  grep -q "^NAME" "$work/$program.txt" || fail "$program's page has no NAME"
  for option in $("$tree/usr/bin/$program" --help | grep -oE '(^|[ |])(--[a-z]+|/O)' | tr -d ' |' | sort -u); do
    grep -qF -- "$option" "$work/$program.txt" || fail "$program's page does not name $option"
  done
done
for term in throughput MB/s MiB/s IOPS total min median max CV change left_out mb_per_s iops; do
  grep -qF -- "$term" "$work/tessaron-report.txt" || fail "the report's page does not explain $term"
done

unit="$tree/usr/lib/systemd/system/tessaron-station@.service"
# The installed program, never the common path's copy, which other accounts may write.
for line in 'ExecStart=/usr/bin/tessaron --station' 'WorkingDirectory=%f' 'Restart=on-failure' \
  'RestartPreventExitStatus=255' 'KillSignal=SIGTERM' 'Environment=TESSARON_DRIVE_C=%S/tessaron' 'Group=tessaron' \
  'UMask=0002' 'ReadWritePaths=%f'; do
  grep -qxF "$line" "$unit" || fail "the unit has no line $line"
done
installed_unit="$work/prefix/usr/lib/systemd/system/tessaron-station@.service"
grep -qxF "ExecStart=$work/prefix/usr/bin/tessaron --station" "$installed_unit" ||
  fail "cmake --install's unit runs: $(grep ExecStart "$installed_unit")"
user=$(sed -n 's/^User=//p' "$unit")
[ -n "$user" ] && [ "$user" != root ] && [ "$user" != 0 ] || fail "the unit runs as '$user'"
grep -qE "^u $user " "$tree/usr/lib/sysusers.d/tessaron.conf" || fail "sysusers.d declares no $user"

command -v systemd-analyze >/dev/null || {
  echo "SKIP: no systemd-analyze here: the unit was not verified (every other check passed)"
  exit 77
}
instance="tessaron-station@$(systemd-escape --path "$lan").service"
# A copy that runs the unpacked program; the man page the unit names is looked up in the unpacked tree.
mkdir "$work/units"
sed "s|^ExecStart=/usr/bin/|ExecStart=$tree/usr/bin/|" "$unit" >"$work/units/tessaron-station@.service"
MANPATH="$tree/usr/share/man" systemd-analyze verify "$work/units/tessaron-station@.service:$instance" \
  >"$work/verify.out" 2>&1 || fail "systemd-analyze verify: $(cat "$work/verify.out")"
[ ! -s "$work/verify.out" ] || fail "systemd-analyze verify warned: $(cat "$work/verify.out")"
# The package's unit as it stands, scored without a running systemd: 2.5 at most.
systemd-analyze security --offline=yes "$unit" >"$work/security.out" 2>&1 ||
  fail "systemd-analyze security: $(tail -n 20 "$work/security.out")"
score=$(sed -n 's/^.*Overall exposure level for [^:]*: \([0-9.]*\) .*$/\1/p' "$work/security.out")
[ -n "$score" ] || fail "systemd-analyze security gave no score: $(tail -n 5 "$work/security.out")"
awk -v score="$score" 'BEGIN { exit !(score <= 2.5) }' ||
  fail "the unit's exposure is $score: $(grep '✗' "$work/security.out")"
echo PASS
