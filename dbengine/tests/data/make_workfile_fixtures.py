#!/usr/bin/env python3
"""Writes workfile files byte by byte from the workfile format, for the
engine's workfile reader and the workfile driver: sound files (two pages at
version 8.613, a single page at 8.0449, a big-endian page) and damaged ones
named after their fault, and the seeds of the workfile records fuzz target
(dbengine/fuzz/corpus/workfile_records/).

Page "Page1" (quarterly from 1990Q2, 4 observations) holds, in name order:
CONS (series, packed numbers 100.5 NA 101.25 101.25), GDP (series, doubles
1.5 2.25 3 4, attributes and a trailer with a dependency "gdp_link"), M
(2x2 matrix 1 2 3 4 by columns), NAMES (alpha series, packed texts north
south north east of width 8), S (string "hello"), X (scalar stored as NaN),
then the page's own entry. "Page2" (undated, 3 observations) holds GDP
(series of floats 7 8 9) and names the identifier series ID1 and DATEID
(current: ID1). wf_version_800616.wf1 holds AAB and A_B, and replaces its
identifier list A1 A2 A3 (current A3) by a second list B1 (current B1). Run it from anywhere; it rewrites the files it makes.
"""

import datetime
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "..", "fuzz", "corpus", "workfile_records")

MAGIC = b"New Brenlock Workfile"
ENTRY_CONSTANT = 1049184


class File:
    def __init__(self, big=False):
        self.data = bytearray()
        self.big = big

    def pos(self):
        return len(self.data)

    def fmt(self, f):
        return (">" if self.big else "<") + f

    def num(self, f, *values):
        self.data += struct.pack(self.fmt(f), *values)

    def section(self, kind, a=0, b=0, offset=0, d=0):
        self.num("hiiii", kind, a, b, offset, d)

    def raw(self, b):
        self.data += b

    def patch(self, at, f, *values):
        packed = struct.pack(self.fmt(f), *values)
        self.data[at:at + len(packed)] = packed


def text_ref(f, text):
    """A text reference followed later by its bytes: returns a closure that
    writes the text and patches the reference."""
    at = f.pos()
    f.section(3, len(text) + 1, 0, 0)

    def put():
        where = f.pos()
        f.raw(text + b"\0")
        f.patch(at + 10, "i", where)
    return put


def packed_numbers_cons():
    # Scaled form, exponent -2, offset 10050; codes 0, NA (127), 75, 75 of 7 bits.
    header = (1 << 31) | (7 << 16) | ((-2) & 0xFFFF)
    fields = 0 | (127 << 7) | (75 << 14) | (75 << 21)
    return struct.pack("<IiI", header, 10050, fields)


def packed_texts_names():
    # Dictionary of width 8: north, south, east; codes 0 1 0 2 of 2 bits.
    header = 2 << 16
    fields = 0 | (1 << 2) | (0 << 4) | (2 << 6)
    table = b"".join(t.ljust(8, b"\0") for t in (b"north", b"south", b"east"))
    return struct.pack("<III", header, 1, fields) + table


def data_header(f, rows, columns, width=0):
    f.num("iiiiih", rows, columns, 0, 0, rows * columns, width)


def write_page(f, version, objects, page_name, names, current, freq, observations, calendar,
               own_name=b"", flag=0, second=None):
    """Writes one page at the file's end; returns (header position, offset of
    the next-page field or None)."""
    major, minor = divmod(version, 100000)
    start = f.pos()
    size = 180 if version >= 800600 else 148 if version >= 800450 else 144
    f.raw(bytes(size))
    long_entries = version > 800461
    entries = []
    for obj in objects:
        entries.append(obj(f, version))
    # The page information record.
    info = f.pos()
    f.num("i", 1)
    f.num("i", 0)
    f.section(5)
    name_put = text_ref(f, page_name) if page_name else (f.section(0) or (lambda: None))
    if version > 800008:
        f.section(0)
    if version >= 800450:
        f.section(0)
    list_at = None
    if version >= 800469:
        f.section(0)
        list_at = f.pos()
        f.section(0)
    name_put()
    if list_at is not None:
        f.patch(list_at + 10, "i", f.pos())
        f.num("ddi", 0.0, 0.0, 0)
        f.num("hh", len(names), current)
        puts = []
        for n in names:
            puts.append(text_ref(f, n))
            f.num("i", 0)
        if version >= 800468:
            f.num("h", flag)
            if version >= 800616:
                f.num("ddh", 0.0, 0.0, 0)
        if flag and version >= 800476:
            f.num("ddh", 0.0, 0.0, 0)
        if flag and version >= 800616:
            f.num("hhdddd", 0, 0, 0.0, 0.0, 0.0, 0.0)
            second_names, second_current = second
            f.num("hh", len(second_names), second_current)
            for n in second_names:
                puts.append(text_ref(f, n))
                f.num("i", 0)
            f.num("hh", 0, 1)
        for p in puts:
            p()
    entries.append(dict(kind=4, a=0, b=0, offset=info, name=own_name, type=0, attr=0, trailer=0))
    # The directory.
    directory = f.pos()
    entry_size = 82 if long_entries else 70
    f.num("iihh", 1, len(entries), entry_size, 0)
    f.section(0)
    for e in entries:
        f.section(e["kind"], e["a"], e["b"], e["offset"])
        f.raw(e["name"].ljust(30, b"\0"))
        f.num("hiihi", e.get("conv", 0), e["attr"], 0, e["type"], ENTRY_CONSTANT)
        f.raw(bytes(6))
    if long_entries:
        for e in entries:
            f.raw(bytes(8))
            f.num("i", e["trailer"])
    # The header.
    h = bytearray(size)
    h[0:len(MAGIC)] = MAGIC
    h[32] = 1 if f.big else 0
    o = ">" if f.big else "<"
    struct.pack_into(o + "hh", h, 34, major, minor)
    struct.pack_into(o + "ii", h, 38, 0, -1)
    struct.pack_into(o + "hiiii", h, 70, 0, 0, 0, directory, 0)
    struct.pack_into(o + "ii", h, 114, len(entries), 0)
    struct.pack_into(o + "hhhiii", h, 122, *freq)
    struct.pack_into(o + "i", h, 140, observations)
    if size >= 180:
        h[148:180] = calendar(o)
    f.data[start:start + size] = h
    return start, (start + 144 if size >= 148 else None)


def series_doubles(name, values, attributes=None, link=None, kind=11):
    def make(f, version):
        width = 4 if kind == 10 else 8
        at = f.pos()
        data_header(f, len(values), 1)
        f.num(("f" if kind == 10 else "d") * len(values), *values)
        size = 22 + width * len(values)
        attr = 0
        if attributes:
            attr = f.pos()
            text_ref(f, attributes)()
        trailer = 0
        if link is not None:
            trailer_at = f.pos()
            f.num("hhhhh", 0x83, 0x19, 2, 12, 0)
            f.raw(bytes([1, 2, 3, 0, 0, 0]))
            f.section(0)
            link_ref = f.pos()
            f.section(3, len(link) + 1, 0, 0)
            f.raw(bytes([0, 5]))
            f.patch(link_ref + 10, "i", f.pos())
            f.raw(link + b"\0")
            trailer = f.pos()
            f.section(55, 54, 0, trailer_at)
        return dict(kind=kind, a=size, b=size - 22, offset=at, name=name, type=44, attr=attr,
                    trailer=trailer, conv=0x0100)
    return make


def packed(name, type_code, kind, rows, width, block):
    def make(f, version):
        at = f.pos()
        data_header(f, rows, 1, width)
        f.raw(block)
        return dict(kind=kind, a=22 + len(block), b=len(block), offset=at, name=name, type=type_code,
                    attr=0, trailer=0)
    return make


def matrix(name, rows, columns, values):
    def make(f, version):
        at = f.pos()
        data_header(f, rows, columns)
        f.num("d" * len(values), *values)
        return dict(kind=13, a=22 + 8 * len(values), b=8 * len(values), offset=at, name=name, type=41,
                    attr=0, trailer=0)
    return make


def string(name, text):
    def make(f, version):
        at = f.pos()
        text_ref(f, text)()
        return dict(kind=114, a=18 + len(text) + 1, b=0, offset=at, name=name, type=11, attr=0, trailer=0)
    return make


def scalar(name, value):
    def make(f, version):
        at = f.pos()
        f.num("d", value)
        return dict(kind=32, a=8, b=0, offset=at, name=name, type=35, attr=0, trailer=0)
    return make


def quarterly_calendar(o):
    base = datetime.date(1990, 4, 1).toordinal() - 1  # day 0 is 0001-01-01
    return struct.pack(o + "dhhiiiii", float(base), 3, 1, 0, 0, 0, 0, 0)


def undated_calendar(o):
    return struct.pack(o + "dhhiiiii", math.nan, 0, 0, 0, 0, 0, 0, 0)


PAGE1 = [
    packed(b"CONS", 44, 60, 4, 0, packed_numbers_cons()),
    series_doubles(b"GDP", [1.5, 2.25, 3.0, 4.0], b"[Description] Gross product\t[Units] bn", b"gdp_link"),
    matrix(b"M", 2, 2, [1.0, 2.0, 3.0, 4.0]),
    packed(b"NAMES", 15, 74, 4, 8, packed_texts_names()),
    string(b"S", b"hello"),
    scalar(b"X", math.nan),
]
PAGE2 = [series_doubles(b"GDP", [7.0, 8.0, 9.0], kind=10)]


def two_pages(big=False, loop=False):
    f = File(big)
    _, next_at = write_page(f, 800613, PAGE1, b"Page1", [], -1, (1, 4, 1, 1990, 2, 0), 4, quarterly_calendar)
    second, second_next = write_page(f, 800613, PAGE2, b"Page2", [b"ID1", b"DATEID"], 0, (50, 0, 0, 0, 0, 0),
                                     3, undated_calendar, flag=1)
    f.patch(next_at, "i", second)
    if loop:
        f.patch(second_next, "i", second)
    return f.data


def single_page():
    f = File()
    objects = [series_doubles(b"A", [10.0, 20.0])]
    write_page(f, 800449, objects, b"", [], -1, (1, 4, 1, 1985, 1, 0), 2, None)
    return f.data


def one_big_page():
    f = File(big=True)
    write_page(f, 800613, PAGE1, b"Page1", [], -1, (1, 4, 1, 1990, 2, 0), 4, quarterly_calendar)
    return f.data


def version_800616():
    """Names whose stored order differs from their lower-case order, and a
    page information record whose second name list replaces the first."""
    f = File()
    objects = [series_doubles(b"AAB", [1.0]), series_doubles(b"A_B", [2.0])]
    write_page(f, 800616, objects, b"Main", [b"A1", b"A2", b"A3"], 2, (50, 0, 0, 0, 0, 0), 1,
               undated_calendar, flag=1, second=([b"B1"], 0))
    return f.data


def find_entry(data, name, big=False):
    """The offset of the directory entry of that name in the first page."""
    o = ">" if big else "<"
    directory = struct.unpack_from(o + "i", data, 70 + 10)[0]
    first, last = struct.unpack_from(o + "ii", data, directory)
    for i in range(last - first + 1):
        at = directory + 30 + 70 * i
        if data[at + 18:at + 48].rstrip(b"\0") == name:
            return at
    raise KeyError(name)


def damaged():
    sound = two_pages()
    out = {}
    out["wf_truncated.wf1"] = sound[:len(sound) * 3 // 5]
    d = bytearray(sound)
    directory = struct.unpack_from("<i", d, 80)[0]
    struct.pack_into("<i", d, directory + 4, 1000000)
    out["wf_directory_count_beyond_file.wf1"] = d
    d = bytearray(sound)
    last = struct.unpack_from("<i", d, directory + 4)[0]
    struct.pack_into("<h", d, directory + 30 + 70 * (last - 1), 11)
    out["wf_page_entry_not_a_page.wf1"] = d
    d = bytearray(sound)
    struct.pack_into("<i", d, find_entry(d, b"CONS") + 6, 1 << 30)
    out["wf_packed_block_beyond_file.wf1"] = d
    out["wf_page_chain_loop.wf1"] = two_pages(loop=True)
    return out


def main():
    files = {
        "wf_pages.wf1": two_pages(),
        "wf_single.wf1": single_page(),
        "wf_big_endian.wf1": one_big_page(),
        "wf_version_800616.wf1": version_800616(),
    }
    files.update(damaged())
    for name, data in files.items():
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(bytes(data))
    os.makedirs(CORPUS, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(CORPUS, name.replace(".wf1", "")), "wb") as out:
            out.write(bytes(data))


if __name__ == "__main__":
    main()
