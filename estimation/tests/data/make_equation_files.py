#!/usr/bin/env python3
"""Writes one-page workfile files holding an estimated equation byte by byte
from the record layouts, independently of the program's writer: the
fixtures of estimation/tests/programs/ (copied to their data/ folder) and
seeds of the equation fuzz target (workfile/fuzz/corpus/equation_workfile/).

Each file holds an annual page of five observations from 2001 with a
series X (1, 2, NA, 4, 5) and an equation EQ1, "X C" by least squares,
estimated: one coefficient 3 with variance 0.25, statistics 1 (mean of the
dependent variable) 3 and 16 (observations) 4, the sample "2001 2005" and
three header lines. The files are of version 800599: the estimates end
after their element list, and the equation has no text I.

  equation_by_layout.wf1             the sound file
  equation_with_stepwise_settings.wf1  the same with a stepwise settings record
                                     (type 105), which has no reader yet
  damaged_equation_options.wf1       an option count of -1
  damaged_equation_labels.wf1        a label count of 400 in a record of 206 bytes
  damaged_equation_elements.wf1      an element count of 32767 in the same record

Run it from anywhere; it rewrites the files it makes.
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
WORKFILE_DATA = os.path.join(HERE, "..", "..", "..", "workfile", "tests", "data")
sys.path.insert(0, WORKFILE_DATA)

from make_page_files import ANNUAL_2001, RECORD_NA, range_block, range_record, series_record  # noqa: E402
from make_workfiles import NO_REF, File, entry_bytes, section, string_record, write  # noqa: E402

PROGRAM_DATA = os.path.join(HERE, "..", "programs", "data")
CORPUS = os.path.join(HERE, "..", "..", "..", "workfile", "fuzz", "corpus", "equation_workfile")


def command_record(f, s):
    start = f.pos()
    f.data += s + b"\0"
    return (8, len(s) + 1, len(s) + 1, start, 0)


def statistics_old(f, values):
    """Type 18: no extras, so no labels; 20 values behind an empty fixed part."""
    start = f.pos()
    for v in values:
        f.num("d", RECORD_NA if v is None else v)
    return (18, f.pos() - start, f.pos() - start, start, 0)


def statistics(f, entries):
    """Type 101: int16 n and n entries of 13 bytes in a fixed part of 26 n."""
    start = f.pos()
    f.num("h", len(entries))
    for slot, catalogue, mode, value in entries:
        f.num("h", slot)
        f.num("h", catalogue)
        f.data += bytes([mode])
        f.num("d", value)
    f.data += bytes(max(26 * len(entries), 2) - (f.pos() - start))
    return (101, f.pos() - start, 0, start, 0)


def symmetric(f, order, packed):
    """Type 15: the 22-byte matrix header, then the packed lower triangle."""
    start = f.pos()
    for v in (order, order, 0, 0, len(packed)):
        f.num("i", v)
    f.num("h", 0)
    for v in packed:
        f.num("d", v)
    return (15, f.pos() - start, 8 * len(packed), start, 0)


def estimates(f, labels_stored=None, elements_stored=0):
    sample = string_record(f, b"2001 2005")
    old = [None] * 20
    old[1], old[16] = 3.0, 4.0
    stats_old = statistics_old(f, old)
    cov = symmetric(f, 1, [0.25])
    labels = [string_record(f, t) for t in (b"Sample: 2001 2005", b"Included observations: 4")] + [NO_REF]
    stats = statistics(f, [(1, 1, 0, 3.0), (16, 16, 0, 4.0)])
    start = f.pos()
    for r in (sample, stats_old, cov, NO_REF, NO_REF, NO_REF):
        f.ref(r)
    f.num("i", 1000000000)
    f.num("h", len(labels) if labels_stored is None else labels_stored)
    for r in labels:
        f.ref(r)
    f.ref(stats)
    f.ref(NO_REF)
    f.num("h", elements_stored)
    # Files of version 800599 end here: no labels from the eleventh, no
    # result objects F and G.
    f.num("d", 3.0)
    return (17, f.pos() - start, 8, start, 0)


def stepwise_settings(f):
    """A record of type 105 (stepwise selection settings): 12 bytes."""
    start = f.pos()
    f.data += bytes(range(1, 13))
    return (105, 12, 0, start, 0)


def equation(f, results, option_count=0, option_record=NO_REF):
    spec = command_record(f, b"X C")
    start = f.pos()
    for r in (spec, NO_REF, NO_REF, NO_REF, NO_REF, NO_REF, NO_REF, NO_REF, results):
        f.ref(r)
    f.num("i", 1)          # least squares
    f.num("h", 1)          # estimated
    f.num("i", option_count)
    for _ in range(4):     # E, F, results view, limit text
        f.ref(NO_REF)
    f.num("h", 7000)       # version code
    f.ref(NO_REF)          # H
    f.ref(option_record)   # text I comes with version 800612
    f.data += bytes(660 - (f.pos() - start))
    return (19, 660, 0, start, 0)


def equation_file(**damage):
    option_count = damage.pop("option_count", 0)
    stepwise = damage.pop("stepwise", False)

    def build(f):
        x = series_record(f, [1.0, 2.0, None, 4.0, 5.0])
        results = estimates(f, **damage)
        eq = equation(f, results, option_count, stepwise_settings(f) if stepwise else NO_REF)
        sample_range = range_record(f, 5, ANNUAL_2001, (0.0, 0, 0, 0, 0, 0, 0, 0))
        refs = [sample_range, string_record(f, b"EQUATIONS.WF1"), NO_REF, string_record(f, b"Untitled"),
                NO_REF, NO_REF]
        start = f.pos()
        f.num("i", 1)
        f.num("i", 2)      # X and EQ1 are entries 1 and 2
        for r in refs:
            f.ref(r)
        page = (4, f.pos() - start, 0, start, 0)
        return [entry_bytes(f, x, b"X", object_type=44), entry_bytes(f, eq, b"EQ1", object_type=3),
                entry_bytes(f, page, b"", object_type=0)]

    f = File()
    # Version 800599, whose page reader takes the frequency from the legacy
    # code alone.
    start = section(f, build, 4, version=(8, 599))
    f.data[start + 113] = 0x12
    f.put_i32(start + 114, 3)
    header_range = File()
    range_block(header_range, ANNUAL_2001)
    f.data[start + 122:start + 140] = header_range.data
    f.put_i32(start + 140, 5)
    return f.data


def main():
    files = {
        "equation_by_layout.wf1": equation_file(),
        "equation_with_stepwise_settings.wf1": equation_file(stepwise=True),
        "damaged_equation_options.wf1": equation_file(option_count=-1),
        "damaged_equation_labels.wf1": equation_file(labels_stored=400),
        "damaged_equation_elements.wf1": equation_file(elements_stored=32767),
    }
    for name, data in files.items():
        write(PROGRAM_DATA, name, data)
        write(CORPUS, "seed-" + name, data)


if __name__ == "__main__":
    main()
