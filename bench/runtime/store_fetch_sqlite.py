"""The peer of the database STORE and FETCH benchmark: Python's sqlite3
storing N series of M doubles as blobs in one transaction (the default
journal and synchronous settings, so the commit is synced), then reading
them all back. Prints the store's seconds, the fetch's seconds and the sum
of every value read, the check that what was read is what was stored.

With "pattern" after them, the fetch reads every series in one query of
the names' pattern (as FETCH of S* lists and reads them) in place of one
query a name.

With "replace" after them, the N series are stored first, untimed, and
then stored again with new values (i * 2000 + t) in one transaction of
INSERT OR REPLACE: it prints that store's seconds, the seconds of reading
them all back after it, and the sum of every value read.

Usage: store_fetch_sqlite.py FOLDER N M [replace|pattern]
"""
import os
import sqlite3
import struct
import sys
import time


def series_blobs(n, m, step):
    """The values of the program's series: i * step + t, t = 0 .. M-1."""
    return [struct.pack("<%dd" % m, *[i * step + t for t in range(m)]) for i in range(1, n + 1)]


def read_all(db, n):
    """The N series' blobs, each selected by its name."""
    return [db.execute("select data from series where name = ?", ("S%d" % i,)).fetchone()[0] for i in range(1, n + 1)]


def read_matching(db):
    """Every series whose name begins with S, in one query."""
    return [row[0] for row in db.execute("select data from series where name glob 'S*'")]


def replace(path, n, m):
    db = sqlite3.connect(path)
    db.execute("create table series (name text primary key, data blob)")
    with db:
        db.executemany("insert into series values (?, ?)", (("S%d" % (i + 1), b) for i, b in enumerate(series_blobs(n, m, 1000.0))))
    db.close()
    blobs = series_blobs(n, m, 2000.0)
    start = time.perf_counter()
    db = sqlite3.connect(path)
    with db:
        db.executemany("insert or replace into series values (?, ?)", (("S%d" % (i + 1), b) for i, b in enumerate(blobs)))
    db.close()
    replaced = time.perf_counter() - start
    start = time.perf_counter()
    db = sqlite3.connect(path)
    read = read_all(db, n)
    db.close()
    fetched = time.perf_counter() - start
    # The check lies outside the clock.
    total = sum(sum(struct.unpack("<%dd" % m, data)) for data in read)
    os.remove(path)
    print(replaced, fetched, total)


def main():
    folder, n, m = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    path = os.path.join(folder, "tamrix_bench_sqlite_bank.db")
    for suffix in ("", "-journal"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)
    if len(sys.argv) > 4 and sys.argv[4] == "replace":
        replace(path, n, m)
        return
    blobs = series_blobs(n, m, 1000.0)
    start = time.perf_counter()
    db = sqlite3.connect(path)
    db.execute("create table series (name text primary key, data blob)")
    with db:
        db.executemany("insert into series values (?, ?)", (("S%d" % (i + 1), b) for i, b in enumerate(blobs)))
    db.close()
    stored = time.perf_counter() - start
    start = time.perf_counter()
    db = sqlite3.connect(path)
    read = read_matching(db) if len(sys.argv) > 4 and sys.argv[4] == "pattern" else read_all(db, n)
    db.close()
    fetched = time.perf_counter() - start
    # The check lies outside the clock.
    total = sum(sum(struct.unpack("<%dd" % m, data)) for data in read)
    os.remove(path)
    print(stored, fetched, total)


if __name__ == "__main__":
    main()
