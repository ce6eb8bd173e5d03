#!/usr/bin/env python3
"""Writes the workbook fixtures of the spreadsheet tests, byte by byte.

Every file is built here with Python's struct from the record layouts of
the formats (BIFF2 to BIFF8 records, the compound-file header, allocation
table and directory, Lotus WK1 and WK3 records); no spreadsheet program is
involved. The readers' tests compare what they read with what python3-xlrd
reads from the same BIFF files (read_with_xlrd.py) and with the values
written here (the WK1 and WK3 files, which xlrd does not read).

Run it from anywhere; it rewrites the files beside it.
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def rec(rtype, body=b""):
    return struct.pack("<HH", rtype, len(body)) + body


# ---- BIFF8 strings ----

def needs_wide(text):
    return any(ord(c) > 0xFF for c in text)


def chars8(text, wide):
    return text.encode("utf-16-le") if wide else text.encode("latin-1")


def ustr16(text):
    """A string with a 16-bit character count and its option byte."""
    wide = needs_wide(text)
    return struct.pack("<HB", len(text), 1 if wide else 0) + chars8(text, wide)


def ustr8(text):
    wide = needs_wide(text)
    return struct.pack("<BB", len(text), 1 if wide else 0) + chars8(text, wide)


def ustr_nocount(text):
    wide = needs_wide(text)
    return struct.pack("<B", 1 if wide else 0) + chars8(text, wide)


# ---- compound file (version 3, 512-byte sectors) ----

ENDOFCHAIN = 0xFFFFFFFE
FREESECT = 0xFFFFFFFF
FATSECT = 0xFFFFFFFD
NOSTREAM = 0xFFFFFFFF


def dir_entry(name, etype, left, right, child, start, size):
    raw = name.encode("utf-16-le") + b"\0\0"
    raw_len = len(raw) if name else 0
    return (raw.ljust(64, b"\0") + struct.pack("<HBB", raw_len, etype, 1) +
            struct.pack("<III", left, right, child) + bytes(16) + bytes(4) + bytes(16) +
            struct.pack("<IIHH", start, size, 0, 0))


def compound(streams, storages=(), fat_override=None):
    """A compound file of named streams under the root; streams below 4096
    bytes go to the small-stream area. `storages` adds empty storages.
    Directory trees are a right-leaning chain in name order, which any
    reader must walk whatever the colouring."""
    big, small = [], []
    for name, data in streams:
        (small if len(data) < 4096 else big).append((name, data))
    sectors = []  # list of 512-byte blocks
    fat = []

    def add_chain(data):
        count = max(1, (len(data) + 511) // 512)
        first = len(sectors)
        for i in range(count):
            sectors.append(data[i * 512:(i + 1) * 512].ljust(512, b"\0"))
            fat.append(first + i + 1 if i + 1 < count else ENDOFCHAIN)
        return first

    starts = {}
    for name, data in big:
        starts[name] = add_chain(data)
    # The small-stream area, in 64-byte units.
    mini = b""
    minifat = []
    for name, data in small:
        first = len(mini) // 64
        count = max(1, (len(data) + 63) // 64)
        for i in range(count):
            minifat.append(first + i + 1 if i + 1 < count else ENDOFCHAIN)
        mini += data.ljust(count * 64, b"\0")
        starts[name] = first
    mini_start = add_chain(mini) if mini else ENDOFCHAIN
    minifat_start = ENDOFCHAIN
    minifat_sectors = 0
    if minifat:
        raw = b"".join(struct.pack("<I", v) for v in minifat)
        raw = raw.ljust(((len(raw) + 511) // 512) * 512, b"\xff")
        minifat_start = add_chain(raw)
        minifat_sectors = len(raw) // 512
    # Directory: root, then the streams and storages.
    names = [n for n, _ in streams] + list(storages)
    entries = []
    order = sorted(range(len(names)), key=lambda i: (len(names[i]), names[i].upper()))
    ids = {i: k + 1 for k, i in enumerate(order)}
    first_child = ids[order[0]] if order else NOSTREAM
    root = dir_entry("Root Entry", 5, NOSTREAM, NOSTREAM, first_child, mini_start, len(mini))
    entries.append(root)
    for k, i in enumerate(order):
        right = ids[order[k + 1]] if k + 1 < len(order) else NOSTREAM
        name = names[i]
        if i < len(streams):
            data = dict(streams)[name]
            entries.append(dir_entry(name, 2, NOSTREAM, right, NOSTREAM, starts[name], len(data)))
        else:
            entries.append(dir_entry(name, 1, NOSTREAM, right, NOSTREAM, ENDOFCHAIN, 0))
    directory = b"".join(entries)
    directory = directory.ljust(((len(directory) + 511) // 512) * 512, b"\0")
    dir_start = add_chain(directory)
    # The allocation table itself.
    fat_count = 1
    while (len(sectors) + fat_count) > fat_count * 128:
        fat_count += 1
    fat_first = len(sectors)
    for _ in range(fat_count):
        sectors.append(b"")
        fat.append(FATSECT)
    fat += [FREESECT] * (fat_count * 128 - len(fat))
    if fat_override:
        for index, value in fat_override.items():
            fat[index] = value
    raw_fat = b"".join(struct.pack("<I", v) for v in fat)
    for i in range(fat_count):
        sectors[fat_first + i] = raw_fat[i * 512:(i + 1) * 512]
    difat = [fat_first + i for i in range(fat_count)] + [FREESECT] * (109 - fat_count)
    header = (bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1]) + bytes(16) +
              struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + bytes(6) +
              struct.pack("<IIIIIIIII", 0, fat_count, dir_start, 0, 4096, minifat_start, minifat_sectors,
                          ENDOFCHAIN, 0) +
              b"".join(struct.pack("<I", v) for v in difat))
    assert len(header) == 512
    return header + b"".join(sectors), starts, dir_start, fat_first


# ---- BIFF8 workbook ----

def bof8(kind):
    return rec(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0x41, 0x06))


def xf8(fmt):
    return rec(0x00E0, struct.pack("<HHHBBBBIIH", 0, fmt, 0x0001, 0x20, 0, 0, 0, 0, 0, 0x20C0))


def sheet_stream(rows, base, biff8=True):
    """A worksheet substream at stream offset `base`: BOF, INDEX, DIMENSIONS,
    blocks of 32 rows (ROW records, cells, DBCELL), WINDOW2, EOF. `rows` maps
    a row number to a list of cell records (bytes) in column order and to
    its first and last column."""
    row_numbers = sorted(rows)
    first_row = row_numbers[0] if row_numbers else 0
    end_row = row_numbers[-1] + 1 if row_numbers else 0
    first_col = min((rows[r][1] for r in rows), default=0)
    end_col = max((rows[r][2] for r in rows), default=0)
    blocks = []
    for r in row_numbers:
        if not blocks or r // 32 != blocks[-1][0]:
            blocks.append((r // 32, []))
        blocks[-1][1].append(r)
    head = bof8(0x0010)
    index_len = 4 + 16 + 4 * len(blocks)
    dims = rec(0x0200, struct.pack("<IIHHH", first_row, end_row, first_col, end_col, 0))
    at = base + len(head) + index_len + len(dims)
    body = b""
    dbcells = []
    for _, block in blocks:
        block_start = at + len(body)
        row_recs = b"".join(rec(0x0208, struct.pack("<HHHHHHI", r, rows[r][1], rows[r][2], 0xFF, 0, 0, 0x100))
                            for r in block)
        body += row_recs
        offsets = []
        previous = block_start + 20
        for r in block:
            cell_start = at + len(body)
            offsets.append(cell_start - previous)
            previous = cell_start
            body += b"".join(rows[r][0])
        dbcell_at = at + len(body)
        dbcells.append(dbcell_at)
        body += rec(0x00D7, struct.pack("<I", dbcell_at - block_start) +
                    b"".join(struct.pack("<H", o) for o in offsets))
    index = rec(0x020B, struct.pack("<IIII", 0, first_row, end_row, 0) +
                b"".join(struct.pack("<I", d) for d in dbcells))
    assert len(index) == index_len
    tail = rec(0x023E, struct.pack("<HHHIHHI", 0x06B6, 0, 0, 0x40, 0, 0, 0)) + rec(0x000A)
    return head + index + dims + body + tail


def chart_stream():
    return rec(0x0809, struct.pack("<HHHHII", 0x0600, 0x0020, 0x0DBB, 0x07CC, 0x41, 0x06)) + \
        rec(0x1002, bytes(16)) + rec(0x000A)


def cell8(r, c, xf):
    return struct.pack("<HHH", r, c, xf)


def number(r, c, v, xf=0):
    return rec(0x0203, cell8(r, c, xf) + struct.pack("<d", v))


def rk(r, c, raw, xf=0):
    return rec(0x027E, cell8(r, c, xf) + struct.pack("<I", raw))


def labelsst(r, c, index, xf=0):
    return rec(0x00FD, cell8(r, c, xf) + struct.pack("<I", index))


def boolerr(r, c, value, is_error, xf=0):
    return rec(0x0205, cell8(r, c, xf) + struct.pack("<BB", value, 1 if is_error else 0))


def formula(r, c, result, tokens, xf=0):
    return rec(0x0006, cell8(r, c, xf) + result + struct.pack("<HI", 0, 0) + struct.pack("<H", len(tokens)) + tokens)


def sst_records(strings, split_at=None):
    """SST with the strings; `split_at` = (string index, characters before
    the break): that string continues in a CONTINUE record in 16-bit
    characters."""
    parts = [struct.pack("<II", len(strings) + 5, len(strings))]
    continued = None
    for i, s in enumerate(strings):
        if split_at and split_at[0] == i:
            k = split_at[1]
            head, rest = s[:k], s[k:]
            parts.append(struct.pack("<HB", len(s), 0) + head.encode("latin-1"))
            continued = [struct.pack("<B", 1) + rest.encode("utf-16-le")]
            continue
        item = ustr16(s)
        if continued is not None:
            continued.append(item)
        else:
            parts.append(item)
    out = rec(0x00FC, b"".join(parts))
    if continued is not None:
        out += rec(0x003C, b"".join(continued))
    return out


def biff8_workbook(datemode, names=True):
    strings = ["Name", "Value", "When", "Flag", "Grüße", "Ωmega Δ", "tail after switch", "x" * 3000]
    # String 6 breaks after 4 characters and goes on in 16-bit characters.
    split = (6, 4)
    strings[6] = "tail ĀfterΩswitch"
    data = {}
    data[0] = ([labelsst(0, 0, 0), labelsst(0, 1, 1), labelsst(0, 2, 2), labelsst(0, 3, 3)], 0, 4)
    for r in range(1, 71):
        cells = [rk(r, 0, (r << 2) | 2), number(r, 1, r * 1.25 + 0.001)]
        cells.append(number(r, 2, 36526 + r + 0.5, xf=4 if r % 2 else 1))
        if r % 3 == 0:
            cells.append(boolerr(r, 3, r % 2, False))
        data[r] = (cells, 0, 4)
    # A MULRK over three columns, 12345.67 as an integer RK with the divide bit.
    data[71] = ([rec(0x00BD, struct.pack("<HH", 71, 0) +
                     struct.pack("<HI", 0, (1234567 << 2) | 3) + struct.pack("<HI", 0, 0x3FF00000 | 1) +
                     struct.pack("<HI", 2, (40000 << 2) | 2) + struct.pack("<H", 2))], 0, 3)
    data[72] = ([boolerr(72, 0, 7, True), labelsst(72, 1, 4), labelsst(72, 2, 5), labelsst(72, 3, 6)], 0, 4)
    # A formula with a text result, its STRING record after it.
    data[73] = ([formula(73, 0, struct.pack("<BBBBHH", 0, 0, 0, 0, 0, 0xFFFF), b"\x17\x02\x00ab") +
                 rec(0x0207, ustr16("from formula")),
                 formula(73, 1, struct.pack("<d", 42.5), b"\x1f" + struct.pack("<d", 42.5)),
                 labelsst(73, 2, 7),
                 number(73, 3, 44197.75, xf=2)], 0, 4)
    # NA() stores 0 as its result.
    data[74] = ([formula(74, 0, struct.pack("<d", 0.0), b"\x41\x0a\x00")], 0, 1)
    second = {0: ([labelsst(0, 0, 0)], 0, 1), 3: ([number(3, 1, 7.0), number(3, 2, 8.0)], 1, 3)}
    empty = {}
    sheets = [("Data", 0, data), ("Second Sheet", 0, second), ("Chart1", 2, None), ("Empty", 0, empty)]
    globals_ = [bof8(0x0005), rec(0x0042, struct.pack("<H", 1200)),
                rec(0x003D, struct.pack("<HHHHHHHHH", 0, 0, 10000, 7000, 0x38, 1, 0, 1, 600)),
                rec(0x0022, struct.pack("<H", datemode))]
    globals_ += [rec(0x041E, struct.pack("<H", 164) + ustr16("[Red]dd/mm/yyyy")),
                 rec(0x041E, struct.pack("<H", 165) + ustr16('"Q"0'))]
    globals_ += [xf8(0), xf8(14), xf8(164), xf8(165), xf8(22)]

    def boundsheets(offsets):
        out = b""
        for (name, kind, _), off in zip(sheets, offsets):
            out += rec(0x0085, struct.pack("<IBB", off, 0, kind) + ustr8(name))
        return out

    tail = b""
    if names:
        tail += rec(0x01AE, struct.pack("<HH", 4, 0x0401))
        tail += rec(0x0017, struct.pack("<H", 3) + struct.pack("<HHH", 0, 0, 0) + struct.pack("<HHH", 0, 1, 1) +
                    struct.pack("<HHH", 0, 0, 3))
        def name_rec(text, builtin, tokens, itab):
            flags = 0x0020 if builtin else 0
            name_bytes = ustr_nocount(text)
            return rec(0x0018, struct.pack("<HBBHHHBBBB", flags, 0, len(text), len(tokens), 0, itab, 0, 0, 0, 0) +
                       name_bytes + tokens)
        tail += name_rec("\x06", True, b"\x3b" + struct.pack("<HHHHH", 0, 0, 70, 0, 3), 1)
        tail += name_rec("DataBlock", False, b"\x3b" + struct.pack("<HHHHH", 0, 1, 10, 1, 2), 0)
        tail += name_rec("Corner", False, b"\x3a" + struct.pack("<HHH", 1, 3, 2), 0)
        tail += name_rec("Spans", False, b"\x3b" + struct.pack("<HHHHH", 2, 0, 5, 0, 0), 0)
        tail += name_rec("Constant", False, b"\x1e" + struct.pack("<H", 12), 0)
    tail += sst_records(strings, split) + rec(0x000A)
    head = b"".join(globals_)
    size = len(head) + len(boundsheets([0] * len(sheets))) + len(tail)
    offsets = []
    stream = b""
    at = size
    for name, kind, rows in sheets:
        offsets.append(at)
        part = chart_stream() if rows is None else sheet_stream(rows, at)
        stream += part
        at += len(part)
    workbook = head + boundsheets(offsets) + tail + stream
    return workbook


def biff5_workbook(year, build):
    """A BIFF5 workbook in a "Book" stream: two sheets, a 3-D name."""
    def bof5(kind):
        return rec(0x0809, struct.pack("<HHHH", 0x0500, kind, build, year))

    def label5(r, c, text):
        return rec(0x0204, struct.pack("<HHHH", r, c, 0, len(text)) + text.encode("latin-1"))

    sheets = [("Alpha", {0: [label5(0, 0, "Year")], 1: [rec(0x0203, struct.pack("<HHHd", 1, 0, 1, 35000.0))],
                         2: [rec(0x027E, struct.pack("<HHHI", 2, 0, 0, (7 << 2) | 2))]}),
              ("Beta", {4: [label5(4, 2, "deep")]})]
    head = bof5(0x0005) + rec(0x0042, struct.pack("<H", 1252)) + rec(0x003D, struct.pack("<HHHHHHHHH", 0, 0, 100, 100, 0x38, 0, 0, 1, 600))
    head += rec(0x041E, struct.pack("<HB", 14, 10) + b"dd/mm/yyyy")
    head += rec(0x00E0, struct.pack("<HHHHHHHH", 0, 0, 1, 0x20, 0, 0, 0, 0))
    head += rec(0x00E0, struct.pack("<HHHHHHHH", 0, 14, 1, 0x20, 0, 0, 0, 0))
    tail = rec(0x0017, b"\x01\x02")
    name = b"Where"
    tokens = b"\x3b" + struct.pack("<H", 0xFFFF) + bytes(8) + struct.pack("<HHHHBB", 1, 1, 4, 6, 2, 3)
    tail += rec(0x0018, struct.pack("<HBBHHHBBBB", 0, 0, len(name), len(tokens), 0, 0, 0, 0, 0, 0) + name + tokens)
    tail += rec(0x000A)

    def boundsheets(offsets):
        return b"".join(rec(0x0085, struct.pack("<IBBB", off, 0, 0, len(n)) + n.encode("latin-1"))
                        for (n, _), off in zip(sheets, offsets))

    size = len(head) + len(boundsheets([0, 0])) + len(tail)
    offsets, body, at = [], b"", size
    for n, rows in sheets:
        offsets.append(at)
        rr = sorted(rows)
        part = bof5(0x0010) + rec(0x0200, struct.pack("<HHHHH", rr[0], rr[-1] + 1, 0, 3, 0))
        part += b"".join(b"".join(rows[r]) for r in rr) + rec(0x000A)
        body += part
        at += len(part)
    return head + boundsheets(offsets) + tail + body


# ---- BIFF2 to BIFF4 plain files ----

def biff2_file():
    def cell(r, c, xf):
        return struct.pack("<HHBBB", r, c, xf, 0, 0)
    out = rec(0x0009, struct.pack("<HH", 0x0002, 0x0010)) + rec(0x0042, struct.pack("<H", 1252))
    out += rec(0x001E, b"\x07General") + rec(0x001E, b"\x09d/mm/yyyy")
    out += rec(0x0043, struct.pack("<BBBB", 0, 0, 0, 0)) + rec(0x0043, struct.pack("<BBBB", 0, 0, 1, 0))
    out += rec(0x0000, struct.pack("<HHHH", 0, 3, 0, 2))
    out += rec(0x0004, cell(0, 0, 0) + b"\x05Label") + rec(0x0002, cell(0, 1, 0) + struct.pack("<H", 65535))
    out += rec(0x0003, cell(1, 0, 0) + struct.pack("<d", -2.5)) + rec(0x0002, cell(1, 1, 1) + struct.pack("<H", 36526))
    out += rec(0x0005, cell(2, 0, 0) + b"\x01\x00") + rec(0x0005, cell(2, 1, 0) + b"\x2a\x01")
    out += rec(0x000A)
    return out


def biff3_file(date_format):
    def cell(r, c, xf):
        return struct.pack("<HHH", r, c, xf)
    out = rec(0x0209, struct.pack("<HHH", 0, 0x0010, 0)) + rec(0x0042, struct.pack("<H", 1252))
    # The format at index 14 decides whether the cell of XF 1 is a date.
    for f in ["General"] + ["0.00"] * 13 + [date_format]:
        out += rec(0x001E, struct.pack("<B", len(f)) + f.encode("latin-1"))
    out += rec(0x0243, struct.pack("<BBBBHHI", 0, 0, 1, 0, 0, 0, 0))
    out += rec(0x0243, struct.pack("<BBBBHHI", 0, 14, 1, 0, 0, 0, 0))
    out += rec(0x0200, struct.pack("<HHHHH", 0, 2, 0, 2, 0))
    out += rec(0x0204, cell(0, 0, 0) + struct.pack("<H", 4) + b"Date") + rec(0x0203, cell(0, 1, 1) + struct.pack("<d", 40179.0))
    out += rec(0x027E, cell(1, 0, 0) + struct.pack("<I", (12 << 2) | 2)) + rec(0x0203, cell(1, 1, 0) + struct.pack("<d", 0.5))
    out += rec(0x000A)
    return out


def biff4_file(date_format):
    def cell(r, c, xf):
        return struct.pack("<HHH", r, c, xf)
    out = rec(0x0409, struct.pack("<HHH", 0, 0x0010, 0)) + rec(0x0042, struct.pack("<H", 1252))
    for f in ["General", date_format]:
        out += rec(0x041E, struct.pack("<HB", 0, len(f)) + f.encode("latin-1"))
    out += rec(0x0443, struct.pack("<BBHHHI", 0, 0, 0, 0, 0, 0))
    out += rec(0x0443, struct.pack("<BBHHHI", 0, 1, 0, 0, 0, 0))
    out += rec(0x0200, struct.pack("<HHHHH", 0, 1, 0, 2, 0))
    out += rec(0x0203, cell(0, 0, 1) + struct.pack("<d", 40179.0)) + rec(0x0204, cell(0, 1, 0) + struct.pack("<H", 2) + b"ok")
    out += rec(0x000A)
    return out


# ---- Lotus ----

def wk1_file():
    out = rec(0x00, struct.pack("<H", 0x0406))
    out += rec(0x06, struct.pack("<HHHH", 0, 0, 3, 99))
    out += rec(0x0B, b"TOTALS".ljust(16, b"\0") + struct.pack("<HHHH", 1, 2, 3, 4))
    out += rec(0x0F, struct.pack("<BHH", 0xFF, 0, 0) + b"'Alpha\0")
    out += rec(0x0D, struct.pack("<BHHh", 0xF2, 1, 0, 18264))
    out += rec(0x0D, struct.pack("<BHHh", 0xF1, 2, 0, -7))
    # An INTEGER is signed, so a date past 1989 is a NUMBER.
    out += rec(0x0E, struct.pack("<BHHd", 0xF2, 3, 0, 36526.0))
    out += rec(0x0E, struct.pack("<BHHd", 0xF1, 0, 1, float("-inf")))
    out += rec(0x0E, struct.pack("<BHHd", 0xF1, 1, 1, float("inf")))
    out += rec(0x10, struct.pack("<BHHd", 0x02, 2, 1, 3.25) + b"\x03\x00\x01\x02\x03")
    out += rec(0x0C, struct.pack("<BHH", 0xF1, 3, 1))
    out += rec(0x0E, struct.pack("<BHHd", 0xF1, 3, 99, 1e10))
    out += rec(0x01)
    return out


def extended(value):
    """The 80-bit extended real of a double (exact)."""
    if value == 0:
        return bytes(10)
    bits = struct.unpack("<Q", struct.pack("<d", value))[0]
    sign = bits >> 63
    exponent = (bits >> 52) & 0x7FF
    mantissa = bits & ((1 << 52) - 1)
    significand = (1 << 63) | (mantissa << 11)
    return struct.pack("<QH", significand, (sign << 15) | (exponent - 1023 + 16383))


def wk3_file():
    out = rec(0x00, struct.pack("<HHHBBHBB", 0x1000, 0x0004, 0, 0, 2, 0, 0, 0))
    # Names on sheet 2 only: the file has three sheets.
    out += rec(0x09, b"\0\0" + b"ZONE".ljust(16, b"\0") + struct.pack("<HBBHBB", 1, 2, 0, 3, 2, 1))
    out += rec(0x16, struct.pack("<HBB", 0, 0, 0) + b"'first\0")
    out += rec(0x18, struct.pack("<HBB", 0, 0, 1) + struct.pack("<H", 0x0031))
    out += rec(0x18, struct.pack("<HBB", 1, 0, 0) + struct.pack("<H", 0x0064))
    out += rec(0x17, struct.pack("<HBB", 1, 0, 1) + extended(-1234.5))
    out += rec(0x19, struct.pack("<HBB", 2, 0, 0) + extended(0.1) + b"\x05\x00junk!")
    out += rec(0x16, struct.pack("<HBB", 1, 2, 0) + b"\"third\0")
    out += rec(0x17, struct.pack("<HBB", 2, 2, 1) + extended(2.0 ** -3))
    out += rec(0x01)
    return out


# ---- damaged files, each named after its fault ----

def damaged():
    files = {}
    files["record_over_8224.xls"] = rec(0x0009, struct.pack("<HH", 2, 0x10)) + struct.pack("<HH", 0x0004, 8225) + bytes(8225)
    wb = bof8(0x0005) + rec(0x00FC, struct.pack("<II", 10, 10) + ustr16("only one")) + rec(0x000A)
    files["sst_count_beyond_record.xls"] = compound([("Workbook", wb.ljust(4096, b"\0"))])[0]
    good, starts, _, _ = compound([("Workbook", biff8_workbook(0, names=False))])
    loop = bytearray(good)
    # The workbook's second sector links back to its first.
    fat_sector = struct.unpack("<I", good[76:80])[0]
    fat_at = 512 + fat_sector * 512 + 4 * (starts["Workbook"] + 1)
    loop[fat_at:fat_at + 4] = struct.pack("<I", starts["Workbook"])
    files["fat_loop.xls"] = bytes(loop)
    files["truncated_compound_header.xls"] = good[:300]
    files["sheet_offset_beyond_stream.xls"] = compound([("Workbook", (bof8(5) + rec(0x0085, struct.pack("<IBB", 999999, 0, 0) + ustr8("S")) + rec(0x000A)).ljust(4096, b"\0"))])[0]
    files["lotus_record_over_8224.wk1"] = rec(0x00, struct.pack("<H", 0x0406)) + struct.pack("<HH", 0x0F, 9000) + bytes(9000)
    files["not_a_bof.wk1"] = b"\x06\x00\x08\x00" + bytes(8)
    # A name over the whole sheet on a sheet without cells.
    files["name_beyond_used_range.wk1"] = (rec(0x00, struct.pack("<H", 0x0406)) +
                                           rec(0x06, struct.pack("<HHHH", 0, 0, 0xFFFF, 0xFFFF)) +
                                           rec(0x0B, b"ALL".ljust(16, b"\0") + struct.pack("<HHHH", 0, 0, 255, 65535)) +
                                           rec(0x01))
    return files


def main():
    def write(name, data):
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)

    wb = biff8_workbook(0)
    summary = b"\xfe\xff" + bytes(46)
    cf, _, _, _ = compound([("Workbook", wb), ("\x05SummaryInformation", summary)], storages=["Workbook Storage"])
    write("biff8_three_sheets_and_chart.xls", cf)
    write("biff8_1904.xls", compound([("Workbook", biff8_workbook(1))])[0])
    write("biff5_1993.xls", compound([("Book", biff5_workbook(1993, 1000).ljust(4096, b"\0"))])[0])
    write("biff7_1995.xls", compound([("Book", biff5_workbook(1995, 1000).ljust(4096, b"\0"))])[0])
    write("storage_named_workbook.xls", compound([("Book2", b"\0" * 64)], storages=["Workbook"])[0])
    write("biff2_plain.xls", biff2_file())
    write("biff3_date_format.xls", biff3_file("d/mm/yyyy"))
    write("biff3_numeric_formats.xls", biff3_file("0.000"))
    write("biff4_date_format.xls", biff4_file("yyyy-mm-dd"))
    write("biff4_numeric_format.xls", biff4_file('"Q"0'))
    write("lotus_range_and_cells.wk1", wk1_file())
    write("lotus_three_sheets.wk3", wk3_file())
    for name, data in damaged().items():
        write(name, data)


if __name__ == "__main__":
    main()
