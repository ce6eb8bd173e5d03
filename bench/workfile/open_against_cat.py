#!/usr/bin/python3
"""Opening a saved workfile as a whole batch process against cat reading
its bytes, side by side: each round runs an empty program, the open and cat
in turn, all from the page cache, and the medians are printed with the load
average beside them. Further builds of the program (another branch's, say)
run their empty program and open in the same rounds, taking turns at going
first, so that two builds are compared under the same load.

    open_against_cat.py TAMRIX WORKFILE [ROUNDS [OTHER_TAMRIX...]]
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
    programs = [sys.argv[1]] + sys.argv[4:]
    workfile = os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 25
    folder = tempfile.mkdtemp()
    empty = os.path.join(folder, "empty.prg")
    opening = os.path.join(folder, "open.prg")
    with open(empty, "w"):
        pass
    with open(opening, "w") as f:
        f.write(f"wfopen {workfile}\n")
    runs = {"cat": []}
    for program in programs:
        runs[program] = {"empty": [], "open": []}
    # One untimed round brings the programs and the file into the page cache.
    seconds(["cat", workfile])
    for program in programs:
        seconds([program, "-b", opening])
    before = os.getloadavg()
    for r in range(rounds):
        # The builds take turns at going first: what a run leaves the
        # system (memory an exit freed, say) favours the run after it.
        for program in programs[r % len(programs):] + programs[:r % len(programs)]:
            runs[program]["empty"].append(seconds([program, "-b", empty]))
            runs[program]["open"].append(seconds([program, "-b", opening]))
        runs["cat"].append(seconds(["cat", workfile]))
    after = os.getloadavg()
    cat = statistics.median(runs["cat"])
    print(f"rounds {rounds}, bytes {os.path.getsize(workfile)}")
    print(f"load average before {before[0]:.2f}, after {after[0]:.2f}")
    print(f"cat    median {cat * 1000:7.2f} ms")
    for program in programs:
        median = {k: statistics.median(v) for k, v in runs[program].items()}
        if len(programs) > 1:
            print(program)
        for k in ("empty", "open"):
            print(f"{k:6s} median {median[k] * 1000:7.2f} ms")
        print(f"whole process over cat {median['open'] / cat:.3f}")
        print(f"open less empty run over cat {(median['open'] - median['empty']) / cat:.3f}")
    for name in (empty, opening):
        os.remove(name)
    os.rmdir(folder)


main()
