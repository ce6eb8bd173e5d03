"""The peer of the database STORE and FETCH benchmark: Python's sqlite3
storing N series of M doubles as blobs in one transaction (the default
journal and synchronous settings, so the commit is synced), then reading
them all back. Prints the store's seconds, the fetch's seconds and the sum
of every value read, the check that what was read is what was stored.

Usage: store_fetch_sqlite.py FOLDER N M
"""
import os
import sqlite3
import struct
import sys
import time


def main():
    folder, n, m = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    path = os.path.join(folder, "tamrix_bench_sqlite_bank.db")
    for suffix in ("", "-journal"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)
    # The same values as the program's series: i * 1000 + t, t = 0 .. M-1.
    blobs = [struct.pack("<%dd" % m, *[i * 1000.0 + t for t in range(m)]) for i in range(1, n + 1)]
    start = time.perf_counter()
    db = sqlite3.connect(path)
    db.execute("create table series (name text primary key, data blob)")
    with db:
        db.executemany("insert into series values (?, ?)", (("S%d" % (i + 1), b) for i, b in enumerate(blobs)))
    db.close()
    stored = time.perf_counter() - start
    start = time.perf_counter()
    db = sqlite3.connect(path)
    read = [db.execute("select data from series where name = ?", ("S%d" % i,)).fetchone()[0] for i in range(1, n + 1)]
    db.close()
    fetched = time.perf_counter() - start
    # The check lies outside the clock.
    total = sum(sum(struct.unpack("<%dd" % m, data)) for data in read)
    os.remove(path)
    print(stored, fetched, total)


if __name__ == "__main__":
    main()
