#!/usr/bin/env python3
"""Writes the seeds of the data object fuzz target into corpus/data_object/.

The seeds are the hand-made objects of the engine's tests (one per header
width, see ../tests/data/make_object_headers.py), a string, a string vector,
a scalar and copies damaged where the reader must refuse them: a cut header,
counts and lengths past the end, a trailer pointer outside the object and
sections that overlap.
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "data"))

import make_object_headers as m  # noqa: E402


def plain_object(type_code, kind, data, sub_header, observations=-1, data_size=None):
    size = len(data) if data_size is None else data_size
    h = m.header(180, b"Tamrix File", 8, 610, 180, -1, type_code, m.section(kind, size, size - sub_header, 180),
                 b"NAME", 0, 0, 0, m.freq_block(50, 0, 0, 0, 1, 0), observations,
                 struct.pack("<dhhiiiii", float("nan"), 0, 0, 0, 0, 0, 0, 0))
    return h + data


def string_object(text):
    record = m.section(8, len(text) + 1, len(text) + 1, 198)
    return plain_object(11, 114, record + text + b"\0", 18, 1, len(text) + 1)


def seeds():
    s144, s148, s180 = m.object_144(), m.object_148(), m.object_180()
    yield "object_144", s144
    yield "object_148", s148
    yield "object_180", s180
    yield "string", string_object(b"hello")
    yield "string_vector", plain_object(2, 115, struct.pack("<hi", 3, 2) + b"ab\0cd\0", 6)
    yield "scalar", plain_object(35, 32, struct.pack("<Q", 0xFFF8000000000000), 8)
    yield "matrix", plain_object(41, 13, m.data_header(2, 2) + struct.pack("<4d", 1, 2, 3, 4), 22)
    yield "cut_header", s180[:150]
    huge = bytearray(s180)
    struct.pack_into("<i", huge, 180, 0x7FFFFFFF)
    struct.pack_into("<i", huge, 196, 0x7FFFFFFF)
    yield "rows_huge", bytes(huge)
    attr = bytearray(s144)
    struct.pack_into("<i", attr, 42, 100000)
    yield "attribute_past_end", bytes(attr)
    pointer = bytearray(s180)
    struct.pack_into("<i", pointer, 108, 0x40000000)
    yield "trailer_outside", bytes(pointer)
    overlap = bytearray(s180)
    struct.pack_into("<i", overlap, 108, 190)
    yield "trailer_in_data", bytes(overlap)
    text = bytearray(string_object(b"abc"))
    struct.pack_into("<i", text, 182, 0x7FFFFFFF)
    yield "string_length_huge", bytes(text)


if __name__ == "__main__":
    folder = os.path.join(HERE, "corpus", "data_object")
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
