#!/usr/bin/env python3
"""Writes the seed answers of the R link's frame reader into r_answer/: the
bodies (without the size in front) of answers as the link script writes
them, one kind of value each."""

import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "r_answer")
NA_REAL = struct.pack("<Q", 0x7FF00000000007A2)
NA_INT = -2147483648


def i32(*values):
    return b"".join(struct.pack("<i", v) for v in values)


def text(s):
    if s is None:
        return i32(-1)
    b = s.encode("utf-8")
    return i32(len(b)) + b


def value(rtype, elements, attributes=()):
    out = i32(rtype, len(elements))
    for e in elements:
        if rtype in (1, 2):
            out += i32(e)
        elif rtype == 3:
            out += NA_REAL if e is None else struct.pack("<d", e)
        elif rtype == 4:
            out += text(e)
        else:
            out += e
    out += i32(len(attributes))
    for name, v in attributes:
        out += text(name) + v
    return out


NULL = value(0, [])
answers = {
    "ok": i32(0),
    "ready": i32(4),
    "error": i32(2) + text("object 'x' not found"),
    "information": i32(3) + text("R version 4.2.2"),
    "null": i32(1) + NULL,
    "double_na": i32(1) + value(3, [1.5, None, 3.0]),
    "logical": i32(1) + value(1, [1, 0, NA_INT]),
    "character": i32(1) + value(4, ["a", None, "\u00e9t\u00e9"]),
    "matrix": i32(1) + value(3, [1.0, 2.0, 3.0, 4.0, 5.0, 6.0], [("dim", value(2, [2, 3]))]),
    "factor": i32(1) + value(2, [1, 2, 1], [("levels", value(4, ["lo", "hi"])), ("class", value(4, ["factor"]))]),
    "named_list": i32(1) + value(5, [value(3, [1.0]), NULL, value(4, ["x"])],
                                 [("names", value(4, ["a", "", "c"]))]),
    "data_frame": i32(1) + value(5, [value(3, [1.0, 2.0]), value(2, [3, 4])],
                                 [("names", value(4, ["a", "b"])), ("class", value(4, ["data.frame"])),
                                  ("row.names", value(2, [NA_INT, -2]))]),
    "ts": i32(1) + value(3, [1.0, 2.0, 3.0], [("tsp", value(3, [1990.25, 1990.75, 4.0])),
                                             ("class", value(4, ["ts"]))]),
}

os.makedirs(HERE, exist_ok=True)
for name, body in answers.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(body)
