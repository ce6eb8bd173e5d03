#!/usr/bin/env python3
"""Writes the seed inputs of the platform layer's fuzz targets into
corpus/<target>/, in the layout each target reads: texts ended by a NUL
byte, actions as single bytes. It rewrites the seed files and leaves any
other corpus files (ones the fuzzer found) in place.
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))


def text(s):
    return s.encode("latin-1") + b"\0"


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as out:
        out.write(data)


# ini_file: the file, then steps of an action (0 read, 1 set, 2 remove),
# section, key and, for a set, the value.
READ, SET, REMOVE = 0, 1, 2


def ini(name, contents, *steps):
    data = text(contents)
    for step in steps:
        data += bytes([step[0]]) + b"".join(text(part) for part in step[1:])
    write("ini_file", name, data)


ini("comments-and-blanks", "; by hand\r\n[Paths]\r\nData = /home/x/data \r\n\r\n[Other]\nkeep=1\n",
    (READ, "paths", "DATA"), (SET, "Paths", "Temp", "/tmp"), (REMOVE, "Paths", "data"), (SET, "New", "x", "y"))
ini("trimmed-names", "", (SET, " Section ", "\tKey ", " value "), (READ, " Section ", "\tKey "),
    (REMOVE, "  SECTION", "key"))
ini("repeated-keys", "[A]\nx=1\nx=2\n\n\n[B]\ny=1\n", (REMOVE, "A", "x"), (READ, "A", "x"), (REMOVE, "A", "x"),
    (SET, "A", "z", "3"))
ini("repeated-sections", "[A]\n[a]\nk=1\n[A]\nk=2\n", (READ, "a", "k"), (SET, "A", "k", "3"))
ini("refused-names", "[S]\n", (SET, "S]", "k", "v"), (SET, "S", "a=b", "v"), (SET, "S", ";k", "v"),
    (SET, "S", "[k", "v"), (SET, "", "k", "v"))
ini("odd-lines", "no section=1\n[ spaced ]\n  = empty key\n#x=1\n[unclosed\nk=v=w\n", (READ, "spaced", ""),
    (READ, "unclosed", "k"), (SET, "spaced", "k", "v=w"))
