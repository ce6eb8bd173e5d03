#!/usr/bin/env python3
"""Writes the reference encodings that the dataset tests check the codecs by.

foreign_floats.tsv: doubles with their IBM hexadecimal double (the 64-bit
word whose top byte is the sign and exponent), Microsoft Binary Format single
(of the value rounded to an IEEE single, as a little-endian 32-bit word) and
Microsoft Binary Format double. Each encoding is built here from first
principles: IBM by exact integer arithmetic on the value's binary mantissa,
the Binary Formats from the IEEE fields that `struct` gives.

ebcdic_tables.tsv: for every byte, its EBCDIC form and its ASCII form by the
library's tables: Python's code page 037 codec for the printable characters,
with the library's own choices for brackets, caret, bar and the bytes that
have no printable counterpart.

Run from this folder: python3 make_foreign_number_fixtures.py
"""

import math
import struct

VALUES = [1.0, -1.0, 0.1, -0.1, 100.0, 0.5, 2.0, 3.0, 15.0, 16.0, 17.0, 255.0, 256.0, 1e-5, 123456.789,
          -98765.4321, math.pi, -math.e, 1.0 / 3.0, 65536.0, 1e10, 2.0 ** -100, 2.0 ** 100, 7.2e75, 5.4e-79,
          -2.5, 0.001, 12345678.0, 2.0 ** -129, 1.7e38]


def double_bits(v):
    return struct.unpack("<Q", struct.pack("<d", v))[0]


def ibm(v):
    """The IBM word of v: v = 16^(k) * F / 2^56 with F of 56 bits, its first hex digit nonzero."""
    if v == 0:
        return 0
    sign = 0x80 if v < 0 else 0
    m, e = math.frexp(abs(v))  # |v| = m * 2^e, 0.5 <= m < 1
    mantissa = int(m * 2 ** 53)  # exact: |v| = mantissa * 2^(e - 53)
    k = (e + 3) // 4  # 16^(k-1) <= |v| < 16^k
    shift = e + 3 - 4 * k  # 0 to 3
    fraction = mantissa << shift
    assert 2 ** 52 <= fraction < 2 ** 56
    exponent = k + 64
    if not 0 <= exponent <= 127:
        return None
    return ((sign | exponent) << 56) | fraction


def mbf_single(v):
    try:
        f = struct.unpack("<f", struct.pack("<f", v))[0]
    except OverflowError:
        return None, math.inf
    bits = struct.unpack("<I", struct.pack("<f", f))[0]
    sign, exponent, fraction = bits >> 31, (bits >> 23) & 0xFF, bits & 0x7FFFFF
    if exponent == 0 or exponent + 2 > 255:
        return None, f
    return ((exponent + 2) << 24) | (sign << 23) | fraction, f


def mbf_double(v):
    bits = double_bits(v)
    sign, exponent, fraction = bits >> 63, (bits >> 52) & 0x7FF, bits & ((1 << 52) - 1)
    if not 1 <= exponent - 894 <= 255:
        return None
    return ((exponent - 894) << 56) | (sign << 55) | (fraction << 3)


def write_floats():
    with open("foreign_floats.tsv", "w") as out:
        out.write("# double bits\tIBM word\tsingle bits\tMBF single\tMBF double ('-' where none)\n")
        for v in VALUES:
            i = ibm(v)
            s, f = mbf_single(v)
            d = mbf_double(v)
            out.write("%016x\t%s\t%08x\t%s\t%s\n" % (
                double_bits(v), "-" if i is None else "%016x" % i,
                struct.unpack("<I", struct.pack("<f", f))[0], "-" if s is None else "%08x" % s,
                "-" if d is None else "%016x" % d))


def ebcdic_of(b):
    if b < 0x20:
        return b
    if b > 0x7E:
        return 0x4B
    own = {"[": 0xAD, "]": 0xBD, "^": 0x5F, "`": 0x7D, "|": 0x6A}
    ch = chr(b)
    return own[ch] if ch in own else ch.encode("cp037")[0]


def ascii_of(b):
    if b < 0x40:
        return ord(".") if b in (0x30, 0x31, 0x3E) else b
    own = {0x5F: "^", 0x6A: "|", 0xAD: "[", 0xBD: "]", 0x79: ".", 0xB0: ".", 0xBA: ".", 0xBB: "."}
    if b in own:
        return ord(own[b])
    ch = bytes([b]).decode("cp037")
    return ord(ch) if 0x20 <= ord(ch) <= 0x7E else ord(".")


def write_ebcdic():
    with open("ebcdic_tables.tsv", "w") as out:
        out.write("# byte\tEBCDIC of the ASCII byte\tASCII of the EBCDIC byte\n")
        for b in range(256):
            out.write("%02x\t%02x\t%02x\n" % (b, ebcdic_of(b), ascii_of(b)))


if __name__ == "__main__":
    write_floats()
    write_ebcdic()
