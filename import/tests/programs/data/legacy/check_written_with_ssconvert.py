#!/usr/bin/env python3
"""Checks the worksheets that WRITE makes with gnumeric's ssconvert, outside
CTest (gnumeric is too heavy for the test machines): it runs a program that
writes a group to WK1, WK3 and Excel files, converts each with ssconvert to
CSV and compares the cells, with the text WRITE of the same group as the
reference. Run it by hand:

  check_written_with_ssconvert.py path/to/tamrix

Exit status 0 when every file agrees, 1 with the differences, 77 when
ssconvert is not installed.
"""

import csv
import os
import shutil
import subprocess
import sys
import tempfile

PROGRAM = """wfcreate(wf=w) q 2001 2002
series x = @trend / 4
x(3) = na
series y = 1 / (@trend + 1)
alpha s = "t" + @str(@trend)
write(t=txt, id) ref.txt x y s
write(t=wk1) out x y s
write(t=wk3) out x y s
write(t=xls) out x y s
"""
IMPORTERS = {"out.wk1": "Gnumeric_lotus:lotus", "out.wk3": "Gnumeric_lotus:lotus", "out.xls": "Gnumeric_Excel:excel"}


def rows_of(path, delimiter):
    with open(path, newline="", encoding="latin-1") as f:
        return [row for row in csv.reader(f, delimiter=delimiter)]


def same(a, b):
    if a == b or (a in ("NA", "") and b in ("NA", "")):
        return True
    try:
        return abs(float(a) - float(b)) <= 1e-12 * max(1.0, abs(float(a)))
    except ValueError:
        return False


def main():
    if shutil.which("ssconvert") is None:
        return 77
    tamrix = os.path.abspath(sys.argv[1])
    problems = []
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "write.prg"), "w") as f:
            f.write(PROGRAM)
        subprocess.run([tamrix, "-b", "write.prg"], cwd=work, check=True)
        reference = rows_of(os.path.join(work, "ref.txt"), "\t")
        for name, importer in IMPORTERS.items():
            csv_path = os.path.join(work, name + ".csv")
            subprocess.run(["ssconvert", "-I", importer, name, csv_path], cwd=work, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            got = rows_of(csv_path, ",")
            for r, line in enumerate(reference):
                for c, want in enumerate(line):
                    have = got[r][c] if r < len(got) and c < len(got[r]) else ""
                    if not same(want, have):
                        problems.append(f"{name}: cell {r},{c} is [{have}], the text file has [{want}]")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
