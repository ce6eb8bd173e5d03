#!/usr/bin/python3
"""Opening a saved workfile as a whole batch process against cat reading
its bytes, side by side: each round runs an empty program, the open and cat
in turn, all from the page cache, and the medians are printed with the load
average beside them.

    open_against_cat.py TAMRIX WORKFILE [ROUNDS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def seconds(command):
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{command[0]} failed ({done.returncode})")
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
