#!/usr/bin/env python3
"""Writes byte_swap_records.txt: a workfile header (180 bytes) and a
directory entry (70 bytes) as a big-endian file holds them, each followed by
the same record in the program's little-endian order.

Every field is packed with struct from its value: '>' for the stored record
and '<' for the expected one, so the expected bytes come from the values and
not from reversing bytes. Bytes outside the fields are filler that must not
change. The directory entry's time also moves from the other system's clock
to ours (plus 2082826800 seconds, wrapping at 32 bits).
"""
import random
import struct

random.seed(27)

CLOCK_OFFSET = 2082826800


def filler(n):
    return bytearray(random.randrange(256) for _ in range(n))


def put(stored, expected, fmt, offset, value, expected_value=None):
    struct.pack_into('>' + fmt, stored, offset, value)
    struct.pack_into('<' + fmt, expected, offset,
                     value if expected_value is None else expected_value)


def int16():
    return random.randrange(-32768, 32768)


def int32():
    return random.randrange(-2**31, 2**31)


def obj_ref(stored, expected, at):
    put(stored, expected, 'h', at, int16())
    for k in range(4):
        put(stored, expected, 'i', at + 2 + 4 * k, int32())


def header():
    stored = filler(180)
    expected = bytearray(stored)
    for at in (34, 36, 46):
        put(stored, expected, 'h', at, int16())
    for at in (38, 42, 114, 118, 140):
        put(stored, expected, 'i', at, int32())
    obj_ref(stored, expected, 70)
    for k in range(3):
        put(stored, expected, 'h', 122 + 2 * k, int16())
    for k in range(3):
        put(stored, expected, 'i', 128 + 4 * k, int32())
    put(stored, expected, 'd', 148, random.uniform(-1e6, 1e6))
    for k in range(2):
        put(stored, expected, 'h', 156 + 2 * k, int16())
    for k in range(5):
        put(stored, expected, 'i', 160 + 4 * k, int32())
    return stored, expected


def directory_entry():
    stored = filler(70)
    expected = bytearray(stored)
    obj_ref(stored, expected, 0)
    put(stored, expected, 'i', 50, int32())
    time = random.randrange(2**32)
    put(stored, expected, 'I', 54, time, (time + CLOCK_OFFSET) % 2**32)
    put(stored, expected, 'h', 58, int16())
    return stored, expected


with open('byte_swap_records.txt', 'w') as out:
    out.write('# Made by make_byte_swap_records.py: header stored, header expected, '
              'directory entry stored, directory entry expected.\n')
    for record in (*header(), *directory_entry()):
        out.write(record.hex() + '\n')
