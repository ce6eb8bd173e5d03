#!/usr/bin/env python3
"""Writes the seeds of the raw-file fuzz targets.

corpus/raw_records: a writing flag byte, the layout choices in the order
raw_records_fuzz.cpp takes them (flags as one byte, choices as 32-bit words
taken modulo their range), a NUL-terminated format statement, then the
file's bytes (reading) or the NUL-terminated texts of the written fields.

corpus/format_texts: texts as they are: format statements, Fortran, C and
column-range forms and file option settings.
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

FIELD = {"delimited": 0, "fixed": 1, "streamed": 2, "undivided": 3}
RECORD = {"crlf": 0, "fixed": 1, "streamed": 2}


def layout(binary=0, field="delimited", record="crlf", lines=1, length=0, skip=0, merge=0, delims=0, blanks=0,
           quotes=0, drop=1, line_flags=0, tab=7, pad=0, little=1, nullpad=0, na=1, comment=0, first=0,
           last=None, eol=2, lenient=0, bad=1):
    w = lambda v: struct.pack("<I", v)
    b = lambda v: bytes([v])
    out = b(binary) + w(FIELD[field]) + w(RECORD[record]) + w(lines - 1) + w(length) + w(skip) + b(merge)
    out += w(delims) + w(blanks) + w(quotes) + b(drop) + w(line_flags) + w(tab) + b(pad) + b(little)
    out += b(nullpad) + b(na) + b(comment) + w(first)
    out += b(1) if last is None else b(0) + w(last)
    out += w(eol) + b(lenient) + w(bad)
    return out


def record(statement, data, writing=False, **settings):
    return bytes([1 if writing else 0]) + layout(**settings) + statement + b"\0" + data


RECORDS = {
    "csv_quoted": record(b"(F,A,F)", b'1,"a,b",3\r\n"x""y",,NA\r\n4,5\n'),
    "csv_bad_field": record(b"(2F)", b"1,12x\n,\n3,4", bad=0),
    "fixed_columns": record(b"(I4,2X,F8.2,A3)", b"  12  1234.56abc\n  13     -1.5de\n", field="fixed"),
    "multi_line": record(b"(A/A//F)", b"a\nb\nc\n1\nd\ne\nf\n", field="fixed", lines=4),
    "streamed_words": record(b"(3F)", b"1 2\n3\n  4 5 6 7\n8", field="streamed", record="streamed", length=8,
                             blanks=3),
    "fixed_binary": record(b"(I4,I2,F8,A3)", b"\x02\x01\x00\x00\xfe\xff" + b"\0" * 6 + b"\xf8\x3f" + b"ab\0" * 3,
                           binary=1, field="fixed", record="fixed", length=17, little=1),
    "expected_literal": record(b"(A1,':',A1)", b"a:b\na;b\n", field="fixed", eol=0),
    "flowing_fields": record(b"(4F)", b"1 2\n3 4\n5\n6 7 8\n", field="delimited", delims=2, eol=4),
    "tabs_and_comments": record(b"(A2,T9,A3)", b"ab\tcde # note\n\t\tx\n", field="fixed", line_flags=3, comment=1),
    "streamed_zero_width": record(b"(A0,X=0)", b"abc def", field="streamed", record="streamed"),
    "sliding_lines": record(b"(A)", b"a\nb\nc\nd\n", field="fixed", lines=3),
    "write_delimited": record(b"(A,F,I)", b"a,b\0" + b"1.5\0" + b"7\0" + b"x\0\0\0", writing=True),
    "write_fixed": record(b"(A5,F8.2,1X,I3)", b"abc\0" + b"12.5\0" + b"4\0", writing=True, field="fixed", pad=1),
    "write_streamed": record(b"(A,F)", b"two words\0" + b"2.5\0", writing=True, field="streamed", record="streamed",
                             length=8, blanks=3),
    "write_binary": record(b"(I4,F8,A4)", b"258\0" + b"1.5\0" + b"abc\0", writing=True, binary=1, field="fixed",
                           record="fixed", little=0),
}

TEXTS = {
    "statement": b"(I4, 2X, F8.2, A10 / 3W)",
    "repeats": b"(3(A,2X), 0F5, T10, TL2, TR3, 'lit''s', X<5, W>3, IU2, L, D.1)",
    "slashes": b"(A1//////I3)",
    "fortran": b"(2X, F8.2, 1X, I5, SP, D12.4, BN, 3('a', A2))",
    "c_format": b"%5.2f %s\\n%d,%-8.3e %%",
    "rformat": b"a 1-5 b $ 7-10 c 12-15.2 / d# 3",
    "options": b'delim=comma, colhead=1, names=(gdp "c p i" x), na="N A" skip=1;emptylines=keep d=tab x=\'a\'b',
    "limits": b"(32768A1) (2000000(T5)) (X40000)",
}


def write(folder, seeds):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    write("raw_records", RECORDS)
    write("format_texts", TEXTS)
