#!/usr/bin/env python3
"""Writes the seeds of the state-space record fuzz target into
corpus/sspace_record.

Each seed is one byte choosing the record type (0: 49, 1: 42), the record's
reference (int32 size, int32 trailing size, int32 position) and the bytes of
a file of bare records: the string records the object refers to, then its
record (layout 1 in record 49, layout 0 in record 42: see
estimation/sspace/sspace_records.cpp). All numbers little-endian. Sound
records (estimated and not, both layouts), and damaged ones (another
layout, counts past the record, names that disagree with the coefficient
count, valid observations past the included ones, a text longer than the
record)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
NA = struct.unpack("<d", bytes.fromhex("000000000000f8ff"))[0]


class File:
    def __init__(self):
        self.data = b""

    def string(self, text, record_type=8):
        if not text:
            return struct.pack("<hiiii", record_type, 0, 0, 0, 0)
        body = text.encode("latin-1") + b"\0"
        ref = struct.pack("<hiiii", record_type, len(body), len(body), len(self.data), 0)
        self.data += body
        return ref


def sspace_record(text, names=("C(1)", "C(2)"), estimated=True, layout=1, older=False, k=None, valid=90,
                  stats=((8, -632.5), (15, 2.0)), messages=("Convergence achieved after 11 iterations",),
                  message_count=None, stat_count=None, text_length=None,
                  labels="[Description] Nile\t[Remarks] local level"):
    f = File()
    names = list(names) if estimated else []
    k = len(names) if k is None else k
    body = text.encode("latin-1")
    fixed = struct.pack("<hhhh", layout, 1 if estimated else 0, 0, 0)
    fixed += struct.pack("<ii", 1766000000, 100)
    if layout >= 1:
        fixed += struct.pack("<ii", valid, 1)
    fixed += struct.pack("<i", len(body) if text_length is None else text_length)
    fixed += f.string("1871 1970") + f.string("B M=100") + f.string(" ".join(names))
    if layout >= 1:
        fixed += f.string(labels)
    fixed += struct.pack("<i", k)
    n = max(k, 0) if k < 1000 else 0
    fixed += b"".join(struct.pack("<d", 9.5 + i) for i in range(n))
    fixed += b"".join(struct.pack("<d", 7.0) for i in range(n))
    fixed += b"".join(struct.pack("<d", 0.01 if i % 3 == 0 else NA) for i in range(n * (n + 1) // 2))
    fixed += struct.pack("<i", len(stats) if stat_count is None else stat_count)
    fixed += b"".join(struct.pack("<id", key, value) for key, value in stats)
    fixed += struct.pack("<i", len(messages) if message_count is None else message_count)
    fixed += b"".join(f.string(m, 3) for m in messages)
    trailing = body + b"\0"
    position = len(f.data)
    size = len(fixed) + len(trailing)
    return bytes([1 if older else 0]) + struct.pack("<iii", size, len(trailing), position) + f.data + fixed + trailing


TEXT = "@signal nile = sv1 + [var = exp(c(1))]\r\n@state sv1 = sv1(-1) + [var = exp(c(2))]"
SEEDS = {
    "estimated": sspace_record(TEXT),
    "not_estimated": sspace_record(TEXT, estimated=False, stats=(), messages=(), labels=""),
    "older_layout": sspace_record(TEXT, layout=0, older=True),
    "older_record_newer_layout": sspace_record(TEXT, layout=1, older=True),
    "three_coefficients": sspace_record(TEXT, names=("C(1)", "C(2)", "C(3)")),
    "empty_text": sspace_record(""),
    "layout_2": sspace_record(TEXT, layout=2),
    "names_disagree": sspace_record(TEXT, k=3),
    "huge_k": sspace_record(TEXT, k=1 << 28),
    "negative_k": sspace_record(TEXT, k=-1),
    "valid_past_included": sspace_record(TEXT, valid=101),
    "stats_past_record": sspace_record(TEXT, stat_count=1 << 24),
    "messages_past_record": sspace_record(TEXT, message_count=40000),
    "text_past_record": sspace_record(TEXT, text_length=1 << 20),
    "negative_text": sspace_record(TEXT, text_length=-3),
}
SEEDS["truncated"] = SEEDS["estimated"][:-30]


def main():
    folder = os.path.join(HERE, "corpus", "sspace_record")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
