#!/usr/bin/env bash
# Runs the fuzz targets of build/fuzz (build them with tools/build fuzz), each
# for the given seconds, at most FUZZ_JOBS (default 6) at once, each on one
# core. Each starts from its seed corpus in fuzz/corpus/<target> and keeps
# what it finds in build/fuzz/corpus/<target>; a crash input lands in
# build/fuzz/findings/<target>/. Prints per target its executions, their
# rate and whether it stopped on a finding.
# Usage: bench/fuzz.sh [seconds [target...]]   (default 600 s, every target)
# With --check first, each target only runs its seed corpus plus the
# seconds given (the test suite's regression run); a target not built
# exits 77.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi
seconds=${1:-600}
shift || true
build=${FUZZ_BUILD:-$root/build/fuzz}/fuzz
# The targets that read files write each input's files to a scratch folder
# of the temporary directory: in memory they run about twice as fast.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
jobs=${FUZZ_JOBS:-6}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$root"/fuzz/*.cpp; do targets+=("$(basename "$t" .cpp)"); done
fi

run_one() {
  local t=$1 work log
  if [ ! -x "$build/$t" ]; then echo "$t: not built (tools/build fuzz)"; return 77; fi
  work=$(mktemp -d)
  log=$work/log
  mkdir -p "$work/corpus" "$work/findings"
  local corpora=("$work/corpus" "$root/fuzz/corpus/$t")
  if [ $check -eq 0 ]; then
    mkdir -p "$build/../corpus/$t" "$build/../findings/$t"
    corpora=("$build/../corpus/$t" "$root/fuzz/corpus/$t")
  fi
  # A hang of 10 s on one input is a finding; stderr of the target is
  # dropped, sanitizer reports still reach the log.
  "$build/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 -print_final_stats=1 -error_exitcode=1 \
    -artifact_prefix="${work}/findings/" "${corpora[@]}" >"$log" 2>&1
  local rc=$?
  if [ $check -eq 0 ] && compgen -G "$work/findings/*" >/dev/null; then cp "$work"/findings/* "$build/../findings/$t/"; fi
  local runs rate
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  rate=$(awk '/stat::average_exec_per_sec/ {print $2}' "$log")
  if [ $rc -eq 0 ]; then
    printf '%s: %s executions in %s s (%s/s), no finding\n' "$t" "${runs:-?}" "$seconds" "${rate:-?}"
  else
    printf '%s: stopped on a finding after %s executions (exit %d):\n' "$t" "${runs:-?}" "$rc"
    grep -E 'ERROR|property broken|SUMMARY|Test unit written|#[0-9]+ in ' "$log" | head -20
  fi
  rm -rf "$work"
  return $rc
}

status=0
running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait -n || status=$?
    running=$((running - 1))
  fi
done
while [ $running -gt 0 ]; do
  wait -n || status=$?
  running=$((running - 1))
done
exit $status
