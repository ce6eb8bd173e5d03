#!/usr/bin/env python3
"""Writes the seeds of the index file fuzz targets into corpus/.

field_index: a key type byte (taken modulo the six key types the target
tries: 0 integer, 1 text16, 2 key16, 3 key24, 4 key64, 5 database
frequency), an operation count, then an index file image. content_index: an
operation count, the length of the word table's image as two bytes, that
image, then the list file's image.

The images are the fixtures of ../tests/data/index (written from the file
layouts by make_index_fixtures.py there), sound and damaged, and a new empty
index of each key type.
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "data", "index")
MAGIC = b"Tamrix Database Index File" + b" " * 6
KEY_TYPES = [(1, 4), (5, 16), (12, 16), (18, 24), (19, 64), (8, 4)]


def fixture(name):
    with open(os.path.join(FIXTURES, name), "rb") as f:
        return f.read()


def empty_index(key_type, width):
    page = 4 + 96 * (width + 4)
    return MAGIC + struct.pack("<iiii", key_type, 0, 1, 1) + b"\0" * page


def write(folder, name, data):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


def main():
    for name in sorted(os.listdir(FIXTURES)):
        if name.endswith(".e0"):
            write("field_index", name[:-3], bytes([0, 23]) + fixture(name))
    write("field_index", "word_table", bytes([1, 23]) + fixture("content_sound.e1a"))
    for selector, (key_type, width) in enumerate(KEY_TYPES):
        write("field_index", "empty_key_type_%d" % key_type, bytes([selector, 23]) + empty_index(key_type, width))
    for stem in ("content_sound", "content_list_past_end", "content_wrong_magic", "content_count_misaligned"):
        a = fixture(stem + ".e1a")
        b = fixture(stem + ".e1b")
        write("content_index", stem[len("content_"):], bytes([23]) + struct.pack("<H", len(a)) + a + b)


if __name__ == "__main__":
    main()
