# Every station host takes the same lock with the program's own
# create-if-absent, round after round: each round has exactly one winner,
# as the file server decides it.
source "$(dirname "$0")/lib.sh"
racer=$(realpath "$2")
hosts=4
rounds=200
make_lan "$hosts"
cp "$racer" "$shared/lock_racer"
for n in $(seq "$hosts"); do
  printf 'ip netns exec %s sh -c "cd %s && exec ./lock_racer"\n' "$(host_namespace "$n")" "$(host_mount "$n")"
done >"$work/racers"
python3 - "$work/racers" "$shared/fileopt.sem" "$rounds" <<'PY' || fail "a lock round did not have exactly one winner"
import os, subprocess, sys
commands, lock, rounds = open(sys.argv[1]).read().splitlines(), sys.argv[2], int(sys.argv[3])
racers = [subprocess.Popen(c, shell=True, stdin=subprocess.PIPE, stdout=subprocess.PIPE) for c in commands]
bad = []
for r in range(rounds):
    for p in racers:
        p.stdin.write(b"g")
    for p in racers:
        p.stdin.flush()
    winners = sum(p.stdout.read(1) == b"1" for p in racers)
    if winners != 1:
        bad.append((r, winners))
    if os.path.exists(lock):
        os.unlink(lock)
for p in racers:
    p.stdin.close()
codes = [p.wait(timeout=30) for p in racers]
print(f"{rounds} rounds on {len(racers)} hosts, rounds without exactly one winner: {bad}")
sys.exit(1 if bad or any(codes) else 0)
PY
echo PASS
