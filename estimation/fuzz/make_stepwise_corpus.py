#!/usr/bin/env python3
"""Writes the seeds of stepwise_record_fuzz into corpus/stepwise_record/.

A seed is: a byte (big-endian flag), the type-105 record's reference fields
(int32 size, trailing size, position), then the file: the type-63 array
records (int16 element size, int32 count, then the elements) and the
111-byte record (int8 method, int16 growth step, six 18-byte references:
int16 type, int32 size, trailing size, position, attribute link). Seeds
cover each method's arrays, absent arrays, and the damage the reader
refuses (a bad method, a zero growth step, a reference of the wrong type, a
count that does not match its block).
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def ref(kind, size, trailing, position):
    return struct.pack("<hiiii", kind, size, trailing, position, 0)


def array(fmt, values):
    elements = b"".join(struct.pack("<" + fmt, v) for v in values)
    return struct.pack("<hi", struct.calcsize(fmt), len(values)), elements


def seed(method, growth, arrays, damage=None):
    body = b""
    refs = [ref(0, 0, 0, 0)]
    for item in arrays:
        if item is None:
            refs.append(ref(0, 0, 0, 0))
            continue
        fixed, elements = item
        refs.append(ref(63, len(fixed) + len(elements), len(elements), len(body)))
        body += fixed + elements
    record = struct.pack("<Bh", method, growth) + b"".join(refs)
    if damage is not None:
        record = damage(record)
    position = len(body)
    return struct.pack("<Biii", 0, len(record), 0, position) + body + record


def main():
    folder = os.path.join(HERE, "corpus", "stepwise_record")
    os.makedirs(folder, exist_ok=True)
    flags = array("B", [1, 1, 0])
    steps = array("i", [2, 0, 2])
    t = array("d", [3.5, 2.0, 0.5])
    g = array("d", [0.4, 0.2, 0.01])
    f = array("d", [0.6, 0.8, 0.79])
    seeds = {
        "seed-stepwise": seed(1, 1, [flags, steps, t, g, f]),
        "seed-swapwise-no-t": seed(2, 1, [flags, steps, None, g, f]),
        "seed-combinatorial-count-only": seed(3, 1, [array("B", [1]), array("i", [20]), None, None, None]),
        "seed-empty-arrays": seed(0, 4, [None, None, None, None, None]),
        "seed-bad-method": seed(9, 1, [flags, steps, t, g, f]),
        "seed-zero-growth": seed(1, 0, [flags, steps, t, g, f]),
        "seed-flags-ref-wrong-type": seed(1, 1, [flags, steps, t, g, f],
                                          lambda r: r[:3 + 18] + struct.pack("<h", 3) + r[3 + 18 + 2:]),
        "seed-count-beyond-block": seed(1, 1, [(struct.pack("<hi", 1, 99), b"\x01\x01\x00"), steps, t, g, f]),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
