#!/usr/bin/env python3
"""Writes dBASE level 7 files (the format current dBASE versions write) as
their layout is published: a 68-byte header with the language driver's
name, 48-byte field descriptors with names of up to 32 characters, then
the records. level7.dbf holds text, number, date and logical fields;
level7_double.dbf one 'O' (double) field beside them."""
import struct


def descriptor(name, letter, length, decimals=0):
    return name.ljust(32, b'\0') + letter + bytes([length, decimals]) + b'\0' * 13


def write(path, fields, rows):
    record = 1 + sum(f[2] for f in fields)
    header = 68 + 48 * len(fields) + 1
    head = struct.pack('<BBBBIHH', 4, 124, 12, 29, len(rows), header, record) + b'\0' * 20
    head += b'DBWINUS0'.ljust(32, b'\0') + b'\0' * 4
    body = b''.join(descriptor(*f) for f in fields) + b'\r'
    open(path, 'wb').write(head + body + b''.join(b' ' + r for r in rows) + b'\x1a')


fields = [(b'NAME', b'C', 8), (b'AMOUNT_IN_EUROS', b'N', 10, 2), (b'DAY', b'D', 8),
          (b'PAID', b'L', 1)]
write('level7.dbf', fields, [b'apple   ' + b'     12.50' + b'20240131' + b'T',
                             b'pear    ' + b'     -1.25' + b'19991231' + b'F',
                             b'plum    ' + b'          ' + b'        ' + b'?'])
write('level7_double.dbf', fields[:1] + [(b'RATE', b'O', 8)], [b'apple   ' + b'\0' * 8])
