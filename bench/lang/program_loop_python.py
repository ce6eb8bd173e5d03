"""The program loop of program_loop_bench.cpp in plain Python.

Prints the seconds one run of the loop takes (the best of three), so that the
benchmark can report the interpreter's time against Python's on the same
machine.
"""

import sys
import time


def run(count):
    s = 0
    for i in range(1, count + 1):
        s = s + i
    return s


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 1000000
    best = None
    for _ in range(3):
        start = time.perf_counter()
        total = run(count)
        seconds = time.perf_counter() - start
        if total != count * (count + 1) // 2:
            return 1
        best = seconds if best is None else min(best, seconds)
    print(f"{best:.6f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
