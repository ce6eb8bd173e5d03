#!/usr/bin/env python3
"""Seeds of the host-callback answers and key-record fuzz targets.

callback_answers: each request of the driver takes the next answer of the
input: a mode byte (mode % 4: 0 a NUL-ended text with result 0, 1 a failure,
2 a request for a bigger buffer of the next 32-bit size, 3 raw bytes of a
16-bit length with result 0); the search pattern and one more name to read
are NUL-ended texts taken where the driver asks for them.
key_records: the index-file fixtures of the tests.
"""
import shutil
import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent
KEYS = HERE.parent / "tests" / "data" / "keyrecords"


def text(t):
    return b"\0" + t.encode() + b"\0"


def fail():
    return b"\1"


def grow(n):
    return b"\2" + struct.pack("<i", n)


def raw(data):
    return b"\3" + struct.pack("<H", len(data)) + data


def sizes(kind, width, rows, columns):
    return struct.pack("<4i", kind, width, rows, columns)


def opening(pages="P Q"):
    return text("H::P") + text(pages) + text(pages) + text("obs @date(d) region")


ATTR = "[Type] series\t[Obs] 2\t"
DATA = struct.pack("<2d", 1.5, float("inf"))

SEEDS = {
    "happy_path": opening() + b"*\0" + text("P") + text("X") + text(ATTR) + fail() + b"Y\0"
    + text(ATTR) + raw(sizes(2, 0, 2, 1)) + raw(DATA) + fail(),
    "grown_buffer": grow(5000) + text("H::P") + grow(20) + text("P Q") + text("P")
    + text("obs") + b"\0" + fail() + b"X\0" + text(ATTR) + raw(sizes(4, 3, 2, 1)) + raw(b"ab\0cde"),
    "huge_sizes": opening() + b"\0" + fail() + b"X\0" + text("[Type] sym\t[Obs] 9\t")
    + raw(sizes(2, 0, 1 << 20, 1 << 20)) + raw(b""),
    "failed_data": opening() + b"\0" + fail() + b"X\0" + text(ATTR) + raw(sizes(2, 0, 2, 1)) + fail(),
    "huge_growth": grow(0x7FFFFFFF) + text("H::P"),
    "other_database": opening() + b"E::P\\*\0" + text("E::P E::Q") + text("Z") + text(ATTR)
    + fail() + fail() + b"\0",
}


def main():
    out = HERE / "corpus" / "callback_answers"
    out.mkdir(parents=True, exist_ok=True)
    for name, data in SEEDS.items():
        (out / name).write_bytes(data)
    keys = HERE / "corpus" / "key_records"
    keys.mkdir(parents=True, exist_ok=True)
    for leaf in ("plain.ind", "mbf.ind", "cut.ind"):
        shutil.copyfile(KEYS / leaf, keys / leaf.replace(".ind", ""))


if __name__ == "__main__":
    main()
