# Warnings fail only the project's own builds: a tree configured as a
# packager would (the default build type, tests on) compiles without
# -Werror, the test tree tools/build made compiles with it, and the test
# program that GCC 12 warned about at -O2 compiles warning-free with the
# default tree's flags.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
own_tree=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake -S "$root" -B "$work/tree" -DTESSARON_TESTS=ON >"$work/configure.log" 2>&1 ||
  fail "configuring at the default build type failed: $(tail -n 20 "$work/configure.log")"
flags_file="$work/tree/tests/CMakeFiles/lan_lock_racer.dir/flags.make"
flags=$(sed -n 's/^CXX_FLAGS = //p' "$flags_file")
[ -n "$flags" ] || fail "no compile flags in $flags_file"
! grep -rq --include=flags.make -e -Werror "$work/tree" || fail "the default build treats warnings as errors"
grep -q -- -Werror "$own_tree/tests/CMakeFiles/lan_lock_racer.dir/flags.make" ||
  fail "the project's own test build does not treat warnings as errors"

# shellcheck disable=SC2086 # the flags are words
c++ $flags -Werror -I"$root/src" -c "$root/tests/lan/lock_racer.cpp" -o "$work/lock_racer.o" 2>"$work/compile.log" ||
  fail "lock_racer.cpp warns with the default flags: $(head -c 2000 "$work/compile.log")"
echo PASS
