#!/usr/bin/env python3
"""A long program holds little memory a line.

Runs `tamrix -b` on two programs of short numeric statements, one of LINES
statements and one of five times as many (outside any loop or subroutine,
each run once), and measures the peak resident memory of each run. The
growth from the one to the other, divided by the lines added, is the
memory a line costs; it must stay below --most bytes. A line that kept its
tree and all that its parse made after it ran cost some 2 KB in the
sanitized build (1.3 KB in a release build), so that a program of a million
lines ran out of memory under a 2 GB limit.

In a sanitized build the address checker keeps freed memory aside for a
while; the runs are told to keep none, so that what the program holds is
what is measured.

usage: program_memory.py --tamrix PROGRAM [--lines N] [--most BYTES]
"""

import argparse
import os
import subprocess
import sys
import tempfile


def peak_memory(tamrix, program, folder):
    """The peak resident memory of a run, in bytes."""
    env = dict(os.environ)
    checker = env.get("ASAN_OPTIONS", "")
    env["ASAN_OPTIONS"] = (checker + ":" if checker else "") + "quarantine_size_mb=0:thread_local_quarantine_size_kb=0"
    env.update(HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, ".config"), XDG_DATA_HOME=folder,
               QT_QPA_PLATFORM="offscreen")
    env.pop("DISPLAY", None)
    process = subprocess.Popen([tamrix, "-b", program], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    errors = process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        sys.exit(f"{os.path.basename(program)} did not run: status {status}, {errors.decode('latin-1')[:500]}")
    return usage.ru_maxrss * 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tamrix", required=True)
    parser.add_argument("--lines", type=int, default=50000)
    parser.add_argument("--most", type=int, default=400)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="program-memory-") as folder:
        os.makedirs(os.path.join(folder, ".config"))
        peaks = []
        for count in (args.lines, 5 * args.lines):
            program = os.path.join(folder, f"lines{count}.prg")
            with open(program, "w") as f:
                f.write("!x = 0\n")
                for i in range(count):
                    f.write(f"!x = !x + {i % 7}\n")
                f.write(f"if !x <> {sum(i % 7 for i in range(count))} then\n  seterr \"wrong sum\"\nendif\n")
            peaks.append(peak_memory(args.tamrix, program, folder))
    per_line = (peaks[1] - peaks[0]) / (4 * args.lines)
    print(f"{args.lines} lines: {peaks[0] / 2**20:.1f} MB, {5 * args.lines} lines: {peaks[1] / 2**20:.1f} MB;"
          f" {per_line:.0f} bytes a line (at most {args.most})")
    return 0 if per_line <= args.most else 1


if __name__ == "__main__":
    sys.exit(main())
