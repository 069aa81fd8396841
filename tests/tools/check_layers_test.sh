# tools/check-layers on small trees: a library that links a layer above its
# own is refused as an include from there is, and the real order passes.
set -euo pipefail
check=$(dirname "$0")/../../tools/check-layers
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# tree name cmake_links include: a tree of two layers, station above platform/dos.
tree() {
  local dir="$work/$1"
  mkdir -p "$dir/src/platform/dos" "$dir/src/station"
  printf '%s\n' "tessaron_layer(dos platform/dos files.cpp)" "tessaron_layer(station station timing.cpp)" "$2" \
    >"$dir/CMakeLists.txt"
  printf '#include "%s"\n' "$3" >"$dir/src/platform/dos/files.cpp"
  : >"$dir/src/station/timing.cpp"
  printf '%s' "$dir/src"
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# name | links | include in platform/dos | expected fault, empty for none
while IFS='|' read -r name links include fault; do
  src=$(tree "$name" "$links" "$include")
  if out=$(python3 "$check" "$src" 2>&1); then
    [ -z "$fault" ] || fail "$name passed; expected: $fault"
  else
    [ -n "$fault" ] || fail "$name refused: $out"
    grep -qF "$fault" <<<"$out" || fail "$name: expected '$fault' in: $out"
  fi
done <<'CASES'
down|target_link_libraries(tessaron_station PUBLIC tessaron_dos)|platform/dos/files.h|
up|target_link_libraries(tessaron_dos PUBLIC tessaron_station)|platform/dos/files.h|tessaron_dos (platform/dos) links tessaron_station of station, a layer not below it
private up|target_link_libraries(tessaron_dos PRIVATE tessaron_station)|platform/dos/files.h|links tessaron_station of station
include up|target_link_libraries(tessaron_station PUBLIC tessaron_dos)|station/timing.h|platform/dos includes station/timing.h from the higher layer station
CASES
# A file call outside the seam is refused; through the seam, in a comment or a text, it passes.
src=$(tree seam "target_link_libraries(tessaron_station PUBLIC tessaron_dos)" platform/dos/files.h)
printf '%s\n' 'void f() { dos::files().remove(path); }  // not ::unlink(path)' 'const char* t = "::open(";' \
  >"$src/station/timing.cpp"
python3 "$check" "$src" >/dev/null 2>&1 || fail "calls through the seam refused"
printf '%s\n' 'void f() { ::unlink(path); }' >"$src/station/timing.cpp"
out=$(python3 "$check" "$src" 2>&1) && fail "a file call around the seam passed"
grep -qF "station/timing.cpp:1: ::unlink goes around the file seam" <<<"$out" || fail "expected the call named in: $out"

# The program ends in the exit paths only; a function named for an exit is no end.
printf '%s\n' 'void f() { emergency_exit(); }' >"$src/station/timing.cpp"
python3 "$check" "$src" >/dev/null 2>&1 || fail "a call of emergency_exit refused"
printf '%s\n' 'void f() { std::exit(255); }' >"$src/station/timing.cpp"
out=$(python3 "$check" "$src" 2>&1) && fail "an exit outside the exit paths passed"
grep -qF "station/timing.cpp:1: std::exit ends the program outside screen/exit_paths.cpp" <<<"$out" ||
  fail "expected the exit named in: $out"
echo PASS
