# Every station host takes the same lock, round after round, as the file
# server decides it: with the program's own create-if-absent each round has
# exactly one winner; with a lock left stale by a station that died, exactly
# one host takes it over. A host that judged the lock stale takes nothing
# when the lock was stamped again, or taken over and made anew by another
# host, between its judgement and its takeover. A lock held longer than a
# lifetime by a live station stays its own.
source "$(dirname "$0")/lib.sh"
racer=$(realpath "$2")
hosts=4
rounds=200
make_lan "$hosts"
cp "$racer" "$shared/lock_racer"
for n in $(seq "$hosts"); do
  printf 'ip netns exec %s sh -c "cd %s && exec ./lock_racer MODE"\n' "$(host_namespace "$n")" "$(host_mount "$n")"
done >"$work/racers"
python3 - "$work/racers" "$shared/fileopt.sem" "$rounds" <<'PY' || fail "a lock round did not go as it must"
import os, subprocess, sys, time
commands, lock, rounds = open(sys.argv[1]).read().splitlines(), sys.argv[2], int(sys.argv[3])

def start(mode, on=None):
    return [subprocess.Popen(c.replace("MODE", mode), shell=True, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            for c in on or commands]

def ask(racer, byte):
    racer.stdin.write(byte)
    racer.stdin.flush()
    return racer.stdout.read(1) == b"1"

def mark_of():
    return os.path.join(os.path.dirname(lock), f".tessaron-holder.fileopt.sem.{int(os.stat(lock).st_mtime)}")

# As a station of the program leaves it when it dies: the lock and its mark.
def leave_stale():
    with open(lock, "w"):
        pass
    old = time.time() - 120
    os.utime(lock, (old, old))
    with open(mark_of(), "w"):
        pass
    os.utime(mark_of(), (old, old))

def race(racers, before_round):
    bad = []
    for r in range(rounds):
        before_round()
        for p in racers:
            p.stdin.write(b"g")
        for p in racers:
            p.stdin.flush()
        winners = sum(p.stdout.read(1) == b"1" for p in racers)
        if winners != 1:
            bad.append((r, winners))
        if os.path.exists(lock):
            os.unlink(lock)
    return bad

def stop(racers):
    for p in racers:
        p.stdin.close()
    return [p.wait(timeout=30) for p in racers]

failed = False
creators = start("")
bad = race(creators, lambda: None)
print(f"create: {rounds} rounds on {len(creators)} hosts, rounds without exactly one winner: {bad}")
failed |= bool(bad) or any(stop(creators))

takers = start("take")
bad = race(takers, leave_stale)
print(f"stale lock: {rounds} rounds on {len(takers)} hosts, rounds without exactly one winner: {bad}")

judges = start("judge")
wrong = []
for r in range(20):
    leave_stale()
    judge = judges[r % len(judges)]
    if not ask(judge, b"j"):
        wrong.append((r, "not judged stale"))
        continue
    if r % 2 == 0:
        os.utime(lock, None)  # its holder stamped it again
        what = "renewed"
    else:
        taker = takers[(r + 1) % len(takers)]
        if not ask(taker, b"g"):
            wrong.append((r, "another host could not take it over"))
        what = "taken over anew"
    inode = os.stat(lock).st_ino
    if ask(judge, b"t"):
        wrong.append((r, what + ": taken by the judge"))
    elif not os.path.exists(lock) or os.stat(lock).st_ino != inode:
        wrong.append((r, what + ": not left in place"))
    os.unlink(lock)
print(f"judged then changed: wrong rounds: {wrong}")
failed |= bool(bad) or bool(wrong) or any(stop(judges))

# A live holder keeps its lock past a lifetime: every stamp moves its mark's
# time on the server, so no other host takes it over meanwhile.
holder = start("hold", commands[:1])[0]
taken, oldest, tries = [], 0.0, 0
held = ask(holder, b"h")
began = time.time()
while held and time.time() - began < 66:
    time.sleep(3)
    oldest = max(oldest, time.time() - os.stat(mark_of()).st_mtime)
    for n, taker in enumerate(takers[1:], 2):
        tries += 1
        if ask(taker, b"g"):
            taken.append((round(time.time() - began), n))
released = held and ask(holder, b"r")
print(f"held {time.time() - began:.0f} s: {tries} tries of other hosts, taken by: {taken}; "
      f"its stamp at most {oldest:.1f} s old")
failed |= not released or bool(taken) or oldest > 5 or any(stop([holder])) or any(stop(takers))
leftovers = [n for n in os.listdir(os.path.dirname(lock)) if n.startswith(".tessaron-breaking.")]
if leftovers:
    print(f"breaking locks left: {leftovers}")
sys.exit(1 if failed or leftovers else 0)
PY
echo PASS
