#!/usr/bin/env python3
"""Writes the seeds of the pool record fuzz target into corpus/pool_record.

Each seed is a header (int32 file version, a byte whose low bit asks for a
type 38 record, then the record's reference: int32 size, int32 trailing
size, int32 position) followed by the bytes of a file of bare records: the
string records the pool refers to, then the pool's record (its equation
body, then the pool fields). All numbers little-endian. Sound records for
each version gate of the reader and for the older form, and damaged ones
(a group count past the record, a reference past the file, a cut record)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
EMPTY_REF = struct.pack("<hiiii", 0, 0, 0, 0, 0)
FIXED = 632


class File:
    def __init__(self):
        self.data = b""

    def string(self, text, record_type=8):
        """A string record (no fixed part; the text and its NUL trail); its reference."""
        if not text:
            return struct.pack("<hiiii", record_type, 0, 0, 0, 0)
        body = text.encode("latin-1") + b"\0"
        ref = struct.pack("<hiiii", record_type, len(body), len(body), len(self.data), 0)
        self.data += body
        return ref


def pool_record(version, ids="_A _B", spec="Y? C X?", options=(), code=7000, effects=0, flags=0,
                groups=("G _A",), group_count=None, legacy=False):
    f = File()
    fixed = f.string(spec) + f.string("") + EMPTY_REF * 7
    fixed += struct.pack("<ihi", 1, 0, len(options))
    fixed += b"".join(f.string(o) for o in options)
    if 800008 <= version <= 800017:
        fixed += EMPTY_REF
    if version > 800474:
        fixed += struct.pack("<h", code)
    fixed += f.string(ids) + struct.pack("<hh", effects, flags)
    if version > 800014:
        fixed += f.string("x? y?")
    if version >= 800020:
        fixed += struct.pack("<hh", 4, 1)
    if version >= 800435:
        fixed += f.string(ids.split(" ")[0])
    if version >= 800458:
        n = len(groups) if group_count is None else group_count
        fixed += struct.pack("<h", n) + b"".join(f.string(g) for g in groups) + EMPTY_REF
    if version > 800611:
        fixed += EMPTY_REF
    fixed += b"\0" * max(0, FIXED + 18 * len(groups) - len(fixed))
    position = len(f.data)
    head = struct.pack("<iBiii", version, 1 if legacy else 0, len(fixed), 0, position)
    return head + f.data + fixed


SEEDS = {
    "v800014": pool_record(800014),
    "v800019": pool_record(800019, effects=2),
    "v800434": pool_record(800434),
    "v800457": pool_record(800457, effects=3),
    "v800611": pool_record(800611, groups=("G _A", "H _B _A", "EMPTY ")),
    "v800700": pool_record(800700, options=("CX=F", "COV=CXWHITE")),
    "older_form": pool_record(800500, spec="Y X1 @ Z1 Z2", code=4000, effects=2, flags=0x11,
                              options=("B", "H", "M=50"), legacy=True),
    "older_form_code4": pool_record(800611, spec="Y X1", code=4000, effects=4, options=("H",), legacy=True),
}
SEEDS["groups_past_record"] = pool_record(800611, group_count=400)
SEEDS["negative_groups"] = pool_record(800611, group_count=-1)
SEEDS["truncated"] = SEEDS["v800611"][:-40]
bad = bytearray(SEEDS["v800700"])
# The identifiers' reference (after the header, the strings and the body's
# fixed fields) pointing far past the file.
head = 17
strings = len(bad) - head - (FIXED + 18)
ids_at = head + strings + 9 * 18 + 10 + 2 * 18 + 2
struct.pack_into("<i", bad, ids_at + 10, 1 << 28)
SEEDS["reference_past_file"] = bytes(bad)


def main():
    folder = os.path.join(HERE, "corpus", "pool_record")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
