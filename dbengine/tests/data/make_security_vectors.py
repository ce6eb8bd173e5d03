#!/usr/bin/env python3
"""Reference values of the native database's password words, computed from
their descriptions (not from the engine's code), for record_file_test.cpp and
security_file_test.cpp.

byte hash: h = seed XOR 0xFE51983B, then h = 33 h + byte for each byte
(32-bit), then the mixing step c = 4256657 h, c * 8513314 - (c // 1021) *
51079501 (32-bit). Six-character code: six 6-bit groups, lowest first, in
A-Z a-z 0-9 + -. Database digest: the text trimmed of blanks and in upper
case; files with salt word 0xFFFFFFFF take the byte hash of the text and its
NUL, others PBKDF2-HMAC-SHA256 over "tdb password digest" + the salt word
(little-endian), 100000 rounds, the first four bytes little-endian; a digest
equal to 0xBEEFBEEF becomes 0xBEEFBEEE.
"""

import hashlib
import struct

M = 0xFFFFFFFF
ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-"


def byte_hash(data, seed=0):
    h = (seed ^ 0xFE51983B) & M
    for b in data:
        h = (h * 33 + b) & M
    c = (h * 4256657) & M
    return (c * 8513314 - (c // 1021) * 51079501) & M


def six_char_code(value):
    return "".join(ALPHABET[(value >> (6 * i)) & 63] for i in range(6))


def legacy_digest(text):
    t = text.strip(" ").upper().encode()
    if not t:
        return 0xBEEFBEEF
    d = byte_hash(t + b"\0")
    return 0xBEEFBEEE if d == 0xBEEFBEEF else d


def salted_digest(text, salt):
    t = text.strip(" ").upper().encode()
    if not t:
        return 0xBEEFBEEF
    raw = hashlib.pbkdf2_hmac("sha256", t, b"tdb password digest" + struct.pack("<I", salt), 100000, 4)
    d = struct.unpack("<I", raw)[0]
    return 0xBEEFBEEE if d == 0xBEEFBEEF else d


if __name__ == "__main__":
    print("legacy digest ' secret ' = 0x%08X" % legacy_digest(" secret "))
    print("salted digest 'secret' salt 0x01020304 = 0x%08X" % salted_digest("secret", 0x01020304))
    print("password code 'secret' =", six_char_code(byte_hash(b"secret\0")))
    print("password code 'Secret' =", six_char_code(byte_hash(b"Secret\0")))
    key = 0x12345678
    print("key 0x12345678 =", six_char_code(key))
    line = b"alice:" + six_char_code(byte_hash(b"secret\0")).encode() + b":1:first user"
    print("check code of %r under the key = %s" % (line, six_char_code(byte_hash(line + b"\0", key))))
