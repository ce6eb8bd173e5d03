#!/usr/bin/env python3
"""Has gretl read the files that the drivers' tests write, and keeps its
reading as the expected values: one line per series, "NAME PD START v1 v2
...", with PD gretl's periods per year, START its label of the first
observation and NA for a missing value.

    python3 make_gretl_listings.py   # in dbengine/tests/data; needs gretlcli

Files read (each written by the test that compares against its listing):
  rats_gretl.rat  -> rats_gretl_listing.txt   (RATS 4 database, series by name)
  givewin_gretl.in7 with its .bn7 -> givewin_gretl_listing.txt (a PcGive
  database, opened through its .bn7; gretl 2022c does not open the .in7
  as a data file)
"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

PRINT_SERIES = """printf "#%s %d %s", "{name}", $pd, obslabel(1)
loop i=1..$nobs
  if ok({name}[i])
    printf " %.17g", {name}[i]
  else
    printf " NA"
  endif
endloop
printf "\\n"
"""


def run_gretl(script):
    with tempfile.NamedTemporaryFile("w", suffix=".inp", delete=False) as f:
        f.write("set echo off\nset messages off\n" + script)
        path = f.name
    try:
        out = subprocess.run(["gretlcli", "-b", path], capture_output=True, text=True, timeout=120,
                             cwd=HERE).stdout
    finally:
        os.unlink(path)
    lines = [line[1:] for line in out.splitlines() if line.startswith("#")]
    if not lines:
        sys.exit("gretl printed no series:\n" + out)
    return lines


def database_listing(database, names):
    lines = []
    for name in names:
        # Each series in a session of its own: importing fixes the dataset's frequency.
        lines += run_gretl("open {0}\ndata {1}\n".format(database, name) + PRINT_SERIES.format(name=name))
    return lines


def write(leaf, lines):
    with open(os.path.join(HERE, leaf), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    write("rats_gretl_listing.txt", database_listing("rats_gretl.rat", ["GDPQ", "PRICES", "YEARLY"]))
    # gretl opens the pair as a database through its data file.
    write("givewin_gretl_listing.txt", database_listing("givewin_gretl.bn7", ["GDP", "Cons", "Rate"]))


if __name__ == "__main__":
    main()
