#!/usr/bin/env python3
"""Writes hand-built graphs of older record forms, as earlier versions laid
them out, for the conversion tests.

form4_line.bin: a file of bare records at version 800520. The graph record
of form 4 (type 46) lies first, at position 0 with 155 bytes (object block
of 67 bytes without children; references to its attribute set and sample;
resolution, element count, drawn count, observation count; three bounds and
three kept floats; one element reference). Then the attribute set in the
layout of record 78 up to 800549 (type 78), and the element record (type 48)
with its codes trailing it.

What the test checks of it (values set here, field by field):
  frame 400 x 250 hundredths of an inch; background 0x00DDEEFF;
  display flags 0x3C00; legend at (12, 34);
  date label rule group 4 entry 10, which the conversion table makes entry 6;
  step 0, read as 1; one type pair (0x10, 0): a line graph;
  one style: line colour 0x000000CC, pattern byte 0x8D (read 0x82),
  legend flags 1, symbol size 3, step mode 17;
  box colours 1 to 5 in the record order box, median, near, far, mean;
  axis 0 with user range 5 to 1 and a font record "Arial" of height -900;
  element: 4 observations, codes 0, 20479, 0xF000, 61439 over 2 to 8.

attributes47_800420.bin: an attribute set of form 4 (type 47) at version
800420, at position 0 with 542 bytes: frame 3 x 5 inches as texts; a frame
shape code outside 0 to 4 (left alone); frame line width byte 1 (read as 3
before 800427); date label step "4"; legend column digit '7' (read as 0)
at 1.25, 0.5 inches; old type word 0x10 with step mode code 2; axis 0 with
the user range texts "8" and "2"; two styles with width codes 1 and 0
(raised by 2, then by 1: 4 and 3); the margin byte 2 (doubled before
800482).

form3_stacked.bin and form3_without_values.bin: graphs of form 3 (type 22)
at version 800030, at position 0 with 342 bytes and 56 trailing bytes: one
legend child (type 21, at 1 inch and 0.5 inch, placed by the fifth position
flag (code 4), the column digit '7'), the legacy settings (type 24, old type
code 1 with the stacked flag), two elements of three observations with the
stacked and affine flags; the floats: (min, max) pairs, (a, b) = (1, 2) for
both, then element 0: 1, 2, NA and element 1: 3, 5, 4. The affine map gives
3, 5, NA and 7, 11, 9; un-stacking gives element 1 the values 4, 6, NA. In
the second file element 0 has no values, so element 1 is left without any.

form3_multiple.bin: a form 3 graph of old type code 99 (a multiple graph),
106 bytes: no sample, no data, three layout floats (2 columns, spacings
0.5 and 0.25).

Run from the source tree: python3 graph/tests/data/older/make_older_graphs.py
"""

import os
import struct

HERE = os.path.dirname(__file__)
EMPTY_REF = bytes(18)


def ref(type_code, size, trailing, position):
    return struct.pack("<hiiii", type_code, size, trailing, position, 0)


def font(height, face):
    name = face.encode("latin-1")
    return struct.pack("<5h", height, 0, 0, 0, 400) + bytes(8) + name + bytes(32 - len(name))


def older_attribute_set():
    r = struct.pack("<hhh", 0x4036, 250, 400) + bytes([1, 2, 0, 0])
    r += struct.pack("<4I", 0x00DDEEFF, 0xFFFFFF, 0, 0xCDCDCD) + bytes([2, 0, 0, 0])
    r += struct.pack("<H", 0x3C00)                       # display flags, int16 after 800514
    r += bytes([1, 0, 1, 0]) + struct.pack("<hh", 12, 34)
    r += struct.pack("<3I", 0, 0xFFFFFF, 0) + font(-1000, "Arial")
    r += bytes(4) + b"\x00" + struct.pack("<i", 0)      # kept, label option, step 0
    r += bytes([4, 10]) + struct.pack("<H", 0x52) + bytes(2) + bytes(40)
    r += struct.pack("<II", 0xEAEAEA, 0) + bytes([0, 1]) + struct.pack("<3I", 0, 0xFFFFFF, 0)
    r += font(-1000, "Arial") + b"\x00" + b"\x00" + struct.pack("<II", 0, 0)
    for axis in range(4):
        user = (5.0, 1.0) if axis == 0 else (0.0, 0.0)
        r += bytes([0, 2 if axis == 0 else 0, 0, 0, 0, 0])
        r += struct.pack("<dddd", 1e200, -1e200, user[0], user[1]) + struct.pack("<I", 0)
        r += font(-900, "Arial")
    r += struct.pack("<h", 1) + struct.pack("<II", 0x10, 0)   # one type pair
    r += struct.pack("<hh", 1, 0)                             # one style
    r += struct.pack("<II", 0xCC, 0xCC) + bytes([0x8D, 0x80, 3, 0, 0, 0]) + b"\x01" + EMPTY_REF + b"\x03"
    r += EMPTY_REF + EMPTY_REF                                # options, next
    r += struct.pack("<II", 0x10, 0)                          # graph type word
    r += font(-800, "Arial")                                  # text font
    r += EMPTY_REF + bytes([18]) + struct.pack("<h", 500)
    r += struct.pack("<5I", 1, 2, 3, 4, 5) + bytes(4) + bytes(10)
    r += bytes(3 * 4) + bytes([17]) + struct.pack("<ih", 0, 0)
    return r


def element():
    codes = [0, 20479, 0xF000, 61439]
    fixed = struct.pack("<ii", 4, 4) + struct.pack("<dddd", 2, 8, 5, 2.5) + b"\x00"
    return fixed, struct.pack("<4H", *codes)


def main():
    graph_size = 155
    attrs = older_attribute_set()
    fixed, codes = element()
    attrs_at = graph_size
    element_at = attrs_at + len(attrs)
    g = struct.pack("<hiihhh", 0, 0, 0, 0, 0, 1) + bytes(50) + b"\x00"
    g += ref(78, len(attrs), 0, attrs_at) + EMPTY_REF
    g += struct.pack("<hhhi", 72, 1, 1, 4) + struct.pack("<6f", 0, 0, 0, 0, 0, 0)
    g += ref(48, len(fixed) + len(codes), len(codes), element_at)
    assert len(g) == graph_size
    with open(os.path.join(HERE, "form4_line.bin"), "wb") as f:
        f.write(g + attrs + fixed + codes)


def number_text(value, width):
    text = ("%" + str(width) + ".2f") % value if value is not None else ""
    return text.encode("latin-1").ljust(width, b"\x00")


def attributes47():
    r = number_text(3, 6) + number_text(5, 6)
    # shape, frame style, margin, legend flags, 0x10, stacked, display bits x 4,
    # axisPosA, axisPosB, 0x20, line width, one byte skipped before 800427,
    # scale flag 0x20
    r += bytes([200, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1])
    r += bytes(2) + b"\x00"                            # kept, label option
    r += bytes(16) + b"4".ljust(16, b"\x00")
    r += bytes([0, 1]) + b"7" + b"\x00" + number_text(1.25, 8) + number_text(0.5, 8)
    r += font(-1000, "Arial")
    r += struct.pack("<hhIB", 0, 2, 0x10, 0)
    for axis in range(3):
        r += bytes([0, 2 if axis == 0 else 0, 0]) + bytes(4)
        r += struct.pack("<dd", 1e200, -1e200) + font(-900, "Arial")
        r += number_text(8 if axis == 0 else None, 16) + number_text(2 if axis == 0 else None, 16)
    r += struct.pack("<h", 2) + b"\x00"
    for width in (1, 0):
        r += struct.pack("<II", 0xCC, 0xCC) + bytes([1, 0x80, width, 0, 0, 0]) + EMPTY_REF
    r += EMPTY_REF                                      # next
    assert len(r) == 542, len(r)
    return r


NA_FLOAT = struct.pack("<I", 0xFFC00000)


def legacy_settings(old_type, stacked):
    r = struct.pack("<I", 1 << 6)                      # legend shown
    r += b"10".ljust(16, b"\x00") + b"0".ljust(16, b"\x00") + bytes(32)
    r += struct.pack("<h", 0) + struct.pack("<5h", old_type, stacked, 0, 0, 0) + struct.pack("<h", 0)
    r += struct.pack("<5h", 0, 0, 0, 0, 0) + struct.pack("<10h", *range(1, 11)) + struct.pack("<hh", 0, -1)
    assert len(r) == 116
    return r


def old_block(children):
    return struct.pack("<hhhhhh", len(children), 0, 0, 0, 0, 1) + bytes(50) + b"".join(children)


def legend_record():
    block = struct.pack("<hhhhhh", 0, 7200, 3600, 0, 0, 1) + bytes(50)
    r = block + struct.pack("<hhh", 1, 1, 0) + struct.pack("<6h", 0, 0, 0, 0, 1, 0)
    return r + struct.pack("<h", 1) + b"7" + b"\x00"


def form3_single(first_values):
    top_size, trailing = 342, 56
    settings_at = top_size + trailing
    settings = legacy_settings(1, 1)
    legend_at = settings_at + len(settings)
    legend = legend_record()
    r = old_block([ref(21, len(legend), 0, legend_at)])
    r += ref(24, len(settings), 0, settings_at) + EMPTY_REF + EMPTY_REF * 10
    r += struct.pack("<7h", 2, 2, 3, 1, 0, 1, 0) + struct.pack("<ff", 0, 0)
    r += struct.pack("<6h", 0, 0, 0, 0, 0, 0) + struct.pack("<h", 72) + struct.pack("<3h", 0, 0, 0)
    r += struct.pack("<i", 3)
    assert len(r) == top_size, len(r)
    floats = struct.pack("<4f", 1, 2, 3, 5) + struct.pack("<4f", 1, 2, 1, 2)
    floats += b"".join(NA_FLOAT if v is None else struct.pack("<f", v) for v in first_values)
    floats += struct.pack("<3f", 3, 5, 4)
    assert len(floats) == trailing
    return r + floats + settings + legend


def form3_multiple():
    settings = legacy_settings(99, 0)
    r = old_block([]) + ref(24, len(settings), 0, 106) + struct.pack("<h", 72)
    r += struct.pack("<6f", 2, 0.5, 0.25, 0, 0, 0)
    assert len(r) == 106, len(r)
    return r + settings


if __name__ == "__main__":
    main()
    with open(os.path.join(HERE, "attributes47_800420.bin"), "wb") as f:
        f.write(attributes47())
    with open(os.path.join(HERE, "form3_stacked.bin"), "wb") as f:
        f.write(form3_single([1, 2, None]))
    with open(os.path.join(HERE, "form3_without_values.bin"), "wb") as f:
        f.write(form3_single([None, None, None]))
    with open(os.path.join(HERE, "form3_multiple.bin"), "wb") as f:
        f.write(form3_multiple())
