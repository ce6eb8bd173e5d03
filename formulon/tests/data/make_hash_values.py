#!/usr/bin/env python3
"""Prints the reference hashes used by name_table_test.cpp and
tree_compare_test.cpp, computed from their definitions with Python integers
reduced modulo 2^32:

  mixHash(v)        = (m + m mod 1021) * K,  m = v * K,  K = 4256657
  combineHash(a, b) = (a*K + (a*K mod 1021) + (b*K mod 1021) + b*K) * K
  nameHash(s, seed) = mixHash(h), h = seed ^ 0xFE51983B, h = 33 h + lower(c)
  symbol hash       = rotl16(mixHash(index2)) ^ mixHash(index1) ^ nameHash(name, 0)
"""
K, M = 4256657, 2**32


def mix(v):
    m = (v * K) % M
    return ((m + m % 1021) * K) % M


def combine(a, b):
    a, b = (a * K) % M, (b * K) % M
    return ((a + a % 1021 + b % 1021 + b) * K) % M


def name_hash(s, seed=0):
    h = seed ^ 0xFE51983B
    for c in s:
        if 65 <= c <= 90:
            c += 32
        h = (33 * h + c) % M
    return mix(h)


def rotl16(v):
    return ((v << 16) | (v >> 16)) % M


u = lambda v: v % M
for v in (0, 1, 1021, 0xFFFFFFFF, 123456789):
    print('mixHash', v, mix(v))
for a, b in ((0, 0), (1, 2), (0xFFFFFFFF, 7), (123456789, 987654321)):
    print('combineHash', a, b, combine(a, b))
for s, seed in ((b'gdp', 0), (b'GDP', 0), (b'x', 0), (b'', 0), (b'@plus', 0), (b'Abc', 12345), (b'\xc4', 0),
                (b'\xe4', 0)):
    print('nameHash', s, seed, name_hash(s, seed))
for name, i1, i2 in ((b'x', 0, -1), (b'x', -1, -1), (b'X', 2, 3)):
    print('symbol', name, i1, i2, rotl16(mix(u(i2))) ^ mix(u(i1)) ^ name_hash(name))
