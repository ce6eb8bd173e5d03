#!/usr/bin/env python3
"""Reference output of the security files' keyed scramble, computed from its
description (32-bit wrapping arithmetic, signed remainders truncated toward
zero), for counted_string_numbers_test.cpp."""

SEED = 0x5A17C3E1
KEY_MULTIPLIER = 37
STEP_MULTIPLIER = 1103515245
STEP_MODULUS = 65521
CHECK_MODULUS = 127
MASK = 0xFFFFFFFF


def signed(v):
    v &= MASK
    return v - (1 << 32) if v & 0x80000000 else v


def rem(a, b):
    """The remainder of C's truncating division."""
    r = abs(a) % b
    return -r if a < 0 else r


def text_hash(data):
    h = SEED
    for byte in data:
        h = (h * KEY_MULTIPLIER + (byte - 256 if byte > 127 else byte)) & MASK
    return h


def step(state):
    p = (state * STEP_MULTIPLIER) & MASK
    return (p + rem(signed(p), STEP_MODULUS)) & MASK


def scramble(data, key):
    state = step(text_hash(key))
    check = rem(signed(step(text_hash(data))), CHECK_MODULUS)
    state = (state + check) & MASK
    out = bytearray()
    for byte in data:
        state = step(state)
        out.append(byte ^ (state & 0x7F))
    out.append(check & 0xFF)
    return bytes(out)


if __name__ == "__main__":
    for text, key in [(b"secret", b"key"), (b"user0;\xe9t\xe9", b"")]:
        print(text, key, ", ".join("0x%02X" % b for b in scramble(text, key)))
