#!/usr/bin/env python3
"""Writes the seeds of the System record fuzz target into corpus/system_record.

Each seed is a header (int32 file version, a byte whose low bit asks for a
type 108 record, then the record's reference: int32 size, int32 trailing
size, int32 position) followed by the bytes of a file of bare records: the
string records the System refers to, then the System's record. All numbers
little-endian. Sound records for each version branch of the reader, and
damaged ones (counts past the record, a text longer than the record)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
EMPTY_REF = struct.pack("<hiiii", 0, 0, 0, 0, 0)


class File:
    def __init__(self):
        self.data = b""

    def string(self, text, record_type=3):
        """A string record (no fixed part; the text and its NUL trail); its reference."""
        if not text:
            return struct.pack("<hiiii", record_type, 0, 0, 0, 0)
        body = text.encode("latin-1") + b"\0"
        ref = struct.pack("<hiiii", record_type, len(body), len(body), len(self.data), 0)
        self.data += body
        return ref


def system_record(version, text, method=0, messages=(), options=("SHOWOPTS",), arch=False,
                  message_count=None, text_length=None, option_count=None):
    f = File()
    fixed = f.string("C(1) C(2) ", 8) + f.string("Equation(1) ", 8) + f.string("1990 2000", 8)
    fixed += EMPTY_REF * 4  # coefficient values, covariances, statistics
    body = text.encode("latin-1")
    fixed += struct.pack("<hi", 1, len(body) if text_length is None else text_length)
    fixed += struct.pack("<hhhh", method, 0, 0, 2)
    fixed += struct.pack("<ii", 1766000000, 11)
    n_opt = len(options) if option_count is None else option_count
    # The counts are int16 fields: 40,000 reads back as -25,536.
    m = (len(messages) if message_count is None else message_count) & 0xFFFF
    fixed += struct.pack("<hHH", 1, m, n_opt & 0xFFFF)
    fixed += b"".join(f.string(m) for m in messages)
    fixed += b"".join(f.string(o) for o in options)
    if version >= 800002:
        fixed += struct.pack("<hhhhhh", 0, 0, 0, -1, 1, 1) + struct.pack("<dd", 0.0, 0.0) + struct.pack("<h", 0)
    if version >= 800006:
        fixed += struct.pack("<d", -12.5)
    if version > 800015:
        fixed += EMPTY_REF
    if version >= 800020:
        fixed += struct.pack("<hh", 11, 1)
    if arch:
        fixed += f.string("@DIAGVECH C ARCH(1)", 8) + EMPTY_REF * 2
    trailing = body + b"\0"
    position = len(f.data)
    size = len(fixed) + len(trailing)
    head = struct.pack("<iBiii", version, 1 if arch else 0, size, len(trailing), position)
    return head + f.data + fixed + trailing


TEXT = "Y = C(1) + C(2) * X"
SEEDS = {
    "v800001": system_record(800001, TEXT),
    "v800005": system_record(800005, TEXT, messages=("Estimation Method: Least Squares",)),
    "v800015": system_record(800015, TEXT + "\r\nW = C(3) * X"),
    "v800019": system_record(800019, TEXT, method=2),
    "v800520": system_record(800520, TEXT, messages=("a", "b")),
    "arch": system_record(800520, TEXT, method=8, arch=True),
    "twelve_messages": system_record(800520, TEXT, messages=tuple("m%d" % i for i in range(12))),
    "empty_text": system_record(800520, ""),
}
SEEDS["messages_40000"] = system_record(800520, TEXT, message_count=40000)
SEEDS["text_past_record"] = system_record(800520, TEXT, text_length=1 << 20)
SEEDS["negative_text"] = system_record(800520, TEXT, text_length=-3)
SEEDS["negative_options"] = system_record(800520, TEXT, option_count=-1)
SEEDS["truncated"] = SEEDS["v800520"][:-30]


def main():
    folder = os.path.join(HERE, "corpus", "system_record")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
