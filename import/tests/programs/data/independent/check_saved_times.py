#!/usr/bin/env python3
"""Reads what save_texts_and_times_other_readers_read.prg wrote with other
programs' readers and checks the times of its rows to the millisecond:
the SAS transport file with pandas' own xport reader (seconds since 1960)
and the SQLite table with Python's sqlite3 (the timestamp texts the ODBC
driver stored, and its texts, which sqlite3 decodes as UTF-8).

usage: check_saved_times.py XPT_FILE SQLITE_FILE TABLE
Exit status 1 with a message on a mismatch.
"""

import datetime
import sqlite3
import sys

import pandas

NAMES = ["caf\u00e9", "  spaced  ", "thr\u20ac\nee", "four", "five", "six"]
STAMPS = [datetime.datetime(2020, 2, 29, 13, 45, 56, 500000),
          datetime.datetime(2038, 1, 19, 3, 14, 7),
          datetime.datetime(1970, 1, 1),
          datetime.datetime(1960, 1, 1, 6),
          datetime.datetime(1970, 1, 1, 0, 0, 0, 250000),
          datetime.datetime(1960, 1, 1, 6, 30, 0, 125000)]


def main(argv):
    xpt, db, table = argv[1], argv[2], argv[3]
    frame = pandas.read_sas(xpt, format="xport")
    origin = datetime.datetime(1960, 1, 1)
    for i, want in enumerate(STAMPS):
        seconds = (want - origin).total_seconds()
        if frame["STAMP"][i] != seconds:
            sys.exit(f"{xpt}: row {i + 1} holds {frame['STAMP'][i]!r} seconds, not {seconds!r}")
    names = [r[0] for r in sqlite3.connect(db).execute(f"select NAME from {table} order by ID")]
    if names != NAMES:
        sys.exit(f"{db}: the table holds the texts {names}, not {NAMES}")
    rows = sqlite3.connect(db).execute(f"select STAMP from {table} order by ID").fetchall()
    texts = [want.strftime("%Y-%m-%d %H:%M:%S.") + f"{want.microsecond // 1000:03d}" for want in STAMPS]
    if [r[0] for r in rows] != texts:
        sys.exit(f"{db}: the table holds {[r[0] for r in rows]}, not {texts}")


if __name__ == "__main__":
    main(sys.argv)
