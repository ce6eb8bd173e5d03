#!/usr/bin/env python3
"""Writes one-page workfile files of older versions byte by byte from the file
format, independently of the program's writer, for the page record tests and
the page loading fuzz corpus (workfile/fuzz/corpus/workfile_page/).

Each file holds an annual page of five observations from 2001 with one series
X (a double-precision record, type 11: 1, 2, NA, 4, 5) carrying a display
record (type 55) with number word 0x0075, a sample range record (type 85) and
the page record (type 4) with the fields of its version:

  page_800449.wf1  no page name: the page is named after the stored file name
                   ("SALES.WF1" gives "Sales"); display records are ignored.
  page_800466.wf1  page name "Older"; structure before sample (both empty);
                   display records are still ignored.
  page_800599.wf1  page name "Older"; sample before structure; the display
                   record applies; the range record's date descriptor (which
                   names another calendar) is ignored, so the frequency comes
                   from the legacy code alone.

Run it from anywhere; it rewrites the files it makes.
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from make_workfiles import (NO_REF, File, entry_bytes, section, string_record,  # noqa: E402
                            write)

CORPUS = os.path.join(HERE, "..", "..", "fuzz", "corpus", "workfile_page")

RECORD_NA = 1e-37
# Annual 2001: legacy code 0, one period per cycle, date kind 0, 2001, 1, 0.
ANNUAL_2001 = (0, 1, 0, 2001, 1, 0)


def range_block(f, block):
    for v in block[:3]:
        f.num("h", v)
    for v in block[3:]:
        f.num("i", v)


def series_record(f, values):
    start = f.pos()
    for v in (len(values), 1, 0, 0, len(values)):
        f.num("i", v)
    f.num("h", 0, swapped=False)
    fixed = f.pos() - start
    for v in values:
        f.num("d", RECORD_NA if v is None else v)
    return (11, f.pos() - start, f.pos() - start - fixed, start, 0)


def display_record(f, number_word):
    """A series display record: block, two empty references, order, kind."""
    start = f.pos()
    f.num("h", number_word)
    f.data += bytes(14)
    f.ref(NO_REF)
    f.ref(NO_REF)
    f.data += bytes([0, 0])
    return (55, 54, 0, start, 0)


def range_record(f, count, block, descriptor):
    start = f.pos()
    f.num("i", count)
    range_block(f, block)
    base, unit, units, *longs = descriptor
    f.num("d", base)
    f.num("h", unit)
    f.num("h", units)
    for v in longs:
        f.num("i", v)
    return (85, 54, 0, start, 0)


def page_file(minor):
    version = 800000 + minor

    def build(f):
        x = series_record(f, [1.0, 2.0, None, 4.0, 5.0])
        display = display_record(f, 0x0075)
        display_at = f.pos()
        f.ref(display)
        # A descriptor of another calendar: base unit 2, three units per
        # observation.
        sample_range = range_record(f, 5, ANNUAL_2001, (730485.0, 2, 3, 0, 0, 0, 0, 0))
        file_name = string_record(f, b"SALES.WF1")
        refs = [sample_range, file_name]
        if version > 800008:
            refs.append(NO_REF)  # workfile label
        if version >= 800450:
            refs.append(string_record(f, b"Older"))
        if version >= 800457:
            refs += [NO_REF, NO_REF]  # structure and sample, or sample and structure
        start = f.pos()
        f.num("i", 1)
        f.num("i", 1)  # X is directory entry 1
        for r in refs:
            f.ref(r)
        page = (4, f.pos() - start, 0, start, 0)
        return [entry_bytes(f, x, b"X", object_type=44, attribute=display_at),
                entry_bytes(f, page, b"", object_type=0)]

    f = File()
    start = section(f, build, 3, version=(8, minor))
    f.data[start + 113] = 0x12
    f.put_i32(start + 114, 2)
    header_range = File()
    range_block(header_range, ANNUAL_2001)
    f.data[start + 122:start + 140] = header_range.data
    f.put_i32(start + 140, 5)
    return f


def main():
    for minor in (449, 466, 599):
        name = "page_%d.wf1" % (800000 + minor)
        data = page_file(minor).data
        write(HERE, name, data)
        write(CORPUS, "seed-" + name, data)


if __name__ == "__main__":
    main()
