#!/usr/bin/python3
"""Opening a saved workfile as a whole batch process against cat reading
its bytes, side by side: each round runs an empty program, the open and cat
in turn, all from the page cache, and the medians are printed with the load
average beside them.

    open_against_cat.py TAMRIX WORKFILE [ROUNDS]
"""
import os
import statistics
import sys
import tempfile
import time


def seconds(command):
    # Spawned and waited for directly, as the benchmark does, so that what
    # the timer holds beyond the process itself is as little as it can be.
    null = os.open(os.devnull, os.O_WRONLY)
    actions = [(os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, null, 2)]
    start = time.perf_counter()
    pid = os.posix_spawnp(command[0], command, os.environ, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter() - start
    os.close(null)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} failed ({os.waitstatus_to_exitcode(status)})")
    return elapsed


def main():
    program, workfile = sys.argv[1], os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 25
    folder = tempfile.mkdtemp()
    empty = os.path.join(folder, "empty.prg")
    opening = os.path.join(folder, "open.prg")
    with open(empty, "w"):
        pass
    with open(opening, "w") as f:
        f.write(f"wfopen {workfile}\n")
    runs = {"empty": [], "open": [], "cat": []}
    # One untimed round brings the program and the file into the page cache.
    seconds(["cat", workfile])
    seconds([program, "-b", opening])
    before = os.getloadavg()
    for _ in range(rounds):
        runs["empty"].append(seconds([program, "-b", empty]))
        runs["open"].append(seconds([program, "-b", opening]))
        runs["cat"].append(seconds(["cat", workfile]))
    after = os.getloadavg()
    median = {k: statistics.median(v) for k, v in runs.items()}
    print(f"rounds {rounds}, bytes {os.path.getsize(workfile)}")
    print(f"load average before {before[0]:.2f}, after {after[0]:.2f}")
    for k in ("empty", "open", "cat"):
        print(f"{k:6s} median {median[k] * 1000:7.2f} ms")
    print(f"whole process over cat {median['open'] / median['cat']:.3f}")
    print(f"open less empty run over cat {(median['open'] - median['empty']) / median['cat']:.3f}")
    for name in (empty, opening):
        os.remove(name)
    os.rmdir(folder)


main()
