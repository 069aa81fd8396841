# Shared by the shell benchmarks: stations in tmux through the end-to-end
# tests' library, and the processor time a station uses.
# Source it with the binary as $1 (default build/release/tessaron; build it
# with tools/build release).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench_binary=${1:-$root/build/release/tessaron}
[ -x "$bench_binary" ] || { echo "no binary at $bench_binary: run tools/build release" >&2; exit 2; }
source "$root/tests/e2e/lib.sh" "$bench_binary"

# cpu_ticks pid: user plus system time so far, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# report_cpu_share what seconds: samples the current station's processor
# time over that many seconds and prints it as a share of one processor,
# with the target of under 1 % and the ratio to it.
report_cpu_share() {
  local pid start end
  pid=$(station_pid)
  start=$(cpu_ticks "$pid")
  sleep "$2"
  end=$(cpu_ticks "$pid")
  awk -v what="$1" -v used="$((end - start))" -v hz="$(getconf CLK_TCK)" -v s="$2" 'BEGIN {
    cpu = 100 * used / hz / s
    printf "%s: %.3f %% of one processor over %d s (%d ticks; target < 1 %%, ratio %.3f)\n", what, cpu, s, used, cpu / 1
  }'
}

# report_resident_memory what target: the current station's resident memory
# now, with the target in MiB and the ratio to it.
report_resident_memory() {
  local rss_kb
  rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$(station_pid)/status")
  awk -v what="$1" -v target="$2" -v rss="$rss_kb" 'BEGIN {
    mib = rss / 1024
    printf "%s: %.1f MiB (target < %d MiB, ratio %.3f)\n", what, mib, target, mib / target
  }'
}
