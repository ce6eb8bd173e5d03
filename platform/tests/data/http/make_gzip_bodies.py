#!/usr/bin/env python3
"""Writes the gzip bodies of the HTTP client tests with Python's own gzip
module, so the decoder is checked against an independent encoder."""
import gzip
import os

here = os.path.dirname(os.path.abspath(__file__))


def write(name, data):
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)


# One member with a file name and a comment in its header (flags 8 and 16).
named = bytearray(gzip.compress(b"hello, world\n" * 40, mtime=0))
write("one_member.gz", bytes(named))
# Two members in a row decode to both contents.
write("two_members.gz", gzip.compress(b"first part;", mtime=0) + gzip.compress(b"second part", mtime=0))
# A member followed by bytes that are no member: kept as they stand.
write("member_then_plain.bin", gzip.compress(b"decoded", mtime=0) + b" and plain tail")
# A member whose stored CRC was changed: what came before it is kept.
good = gzip.compress(b"kept", mtime=0)
bad = bytearray(gzip.compress(b"damaged", mtime=0))
bad[-8] ^= 0xFF
write("second_member_bad_crc.gz", good + bytes(bad))
