#!/usr/bin/env bash
# Two clones' demos on one account run side by side: each has a tmux server
# of its own, and starting or stopping one leaves the other's stations.
# The demo runs as written, in clones whose build and station are stand-ins.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed" >&2; exit 77; }
work=$(mktemp -d)
export TMUX_TMPDIR="$work/tmux"
mkdir -p "$TMUX_TMPDIR"
sockets() { find "$TMUX_TMPDIR" -type s -name "tessaron-demo*" -printf '%f\n' | sort; }
end_all() {
  local socket
  for socket in $(sockets); do tmux -L "$socket" kill-server 2>/dev/null || true; done
  rm -rf "$work"
}
trap end_all EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A clone: the demo and what it sources, a build that does nothing and a
# station that waits in the background (on the text display, as the demo
# starts those) until its tmux server ends it, and ends at once here.
clone() {
  local dir=$1
  mkdir -p "$dir/tools" "$dir/tests/e2e/lib" "$dir/build/release" "$dir/assets"
  cp "$root/tools/demo" "$dir/tools/"
  cp "$root/tests/e2e/lib/parameters.sh" "$dir/tests/e2e/lib/"
  cp "$root"/assets/README.TXT "$root"/assets/about.txt "$root"/assets/QX_TS210.PCX "$dir/assets/"
  printf '#!/bin/sh\n' >"$dir/tools/install-deps"
  printf '#!/bin/sh\n' >"$dir/tools/build"
  printf '#!/bin/sh\n[ -n "${TESSARON_DISPLAY:-}" ] && exec sleep 600\nexit 0\n' >"$dir/build/release/tessaron"
  chmod +x "$dir/tools/install-deps" "$dir/tools/build" "$dir/build/release/tessaron"
}
# stations dir: how many of the clone's background stations run, by their tmux windows.
stations() {
  local socket
  socket=$(sed -n "s/.*tmux -L \(tessaron-demo[-0-9]*\) attach.*/\1/p" "$1/out")
  tmux -L "$socket" list-windows -t lan -F '#W' 2>/dev/null | wc -l
}
# demo dir: starts the clone's demo; its station in this terminal ends at once.
demo() {
  (cd "$1" && timeout 20 tools/demo >"$1/out" 2>&1 </dev/null) || true
}

unset TESSARON_DISPLAY
clone "$work/a"
clone "$work/b"
demo "$work/a"
[ "$(stations "$work/a")" = 3 ] || fail "the first demo's stations do not wait: $(cat "$work/a/out")"
demo "$work/b"
[ "$(stations "$work/b")" = 3 ] || fail "the second demo's stations do not wait: $(cat "$work/b/out")"
[ "$(stations "$work/a")" = 3 ] || fail "the second demo ended the first one's stations"
[ "$(sockets | wc -l)" = 2 ] || fail "not one tmux server per demo: $(sockets)"

"$work/b/tools/demo" --stop
[ "$(stations "$work/b")" = 0 ] || fail "--stop left the second demo's stations"
[ "$(stations "$work/a")" = 3 ] || fail "the second demo's --stop ended the first one's stations"
"$work/a/tools/demo" --stop
[ "$(stations "$work/a")" = 0 ] || fail "--stop left the first demo's stations"
echo PASS
