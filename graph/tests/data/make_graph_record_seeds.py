#!/usr/bin/env python3
"""Writes the seed corpus of the graph record fuzz target.

Each seed is one input of graph/fuzz/graph_records_fuzz.cpp: a byte that
chooses the type of the top record (an index into its type list), a byte
that chooses the file version (an index into its version list), two bytes
of the top record's trailing length, then the bytes of a file whose top
record starts at position 0. Nested records are placed after the top
record's fields, inside its declared size, and referred to by position.
The layouts are those of the graph, attribute set, layer, element,
box-plot and by-factor records, built here field by field.

Run from the source tree: python3 graph/tests/data/make_graph_record_seeds.py
"""

import os
import struct

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "fuzz", "corpus", "graph_records")
TYPES = [79, 78, 80, 81, 82, 83, 84, 48, 70, 71, 103, 104, 106, 86, 92, 97, 46, 56, 69, 47, 22]
VERSIONS = [800613, 800549, 800520, 800480, 800041, 800039, 800420, 800030]


def ref(type_code, size, trailing, position):
    return struct.pack("<hiiii", type_code, size, trailing, position, 0)


EMPTY_REF = ref(0, 0, 0, 0)


def object_block(children):
    block = struct.pack("<hiihhh", len(children), 0, 0, 0, 0, 1) + bytes(50) + b"\x00"
    return block + b"".join(children)


def graph_fields(attributes=EMPTY_REF, layers=()):
    fields = attributes + EMPTY_REF + EMPTY_REF + b"\x00"
    fields += struct.pack("<10h", 72, -1, 0, 0, 0, 0, -1, -1, -1, 1)
    fields += struct.pack("<ff", 0.0, 0.0) + EMPTY_REF + EMPTY_REF
    fields += struct.pack("<h", len(layers)) + b"".join(layers)
    return fields + EMPTY_REF + bytes(13)


def attribute_set(types=((0x10, 0),), styles=0, step=1, pattern=0x8D):
    head = EMPTY_REF + struct.pack("<II", *types[0]) + b"\x12" + struct.pack("<h", 500)
    head += EMPTY_REF + EMPTY_REF + struct.pack("<i", 0)
    head += struct.pack("<hhh", 0x4036, 300, 500) + bytes([1, 2, 0, 0])
    head += struct.pack("<IIII", 0xF0F0F0, 0xFFFFFF, 0, 0xCDCDCD) + bytes([2, 0, 0, 0])
    head += struct.pack("<H", 0x3C00) + struct.pack("<5I", 0xFF0000, 0, 0, 0, 0)
    head += bytes([1, 1, 0, 0]) + bytes([1, 1, 1, 0, 3, 1, 2, 2, 2, 1]) + bytes([1, 0, 1, 0])
    head += struct.pack("<hh", 0, 0) + struct.pack("<III", 0, 0xFFFFFF, 0) + bytes(50)
    head += b"\x00" + struct.pack("<i", step) + b"\x00\x00" + struct.pack("<H", 0x52) + bytes(40)
    head += struct.pack("<II", 0xEAEAEA, 0) + bytes([0, 1]) + struct.pack("<III", 0, 0xFFFFFF, 0)
    head += bytes(50) + b"\x00" + struct.pack("<h", 0) + struct.pack("<II", 0, 0)
    axis = bytes(9) + struct.pack("<dddd", 1e200, -1e200, 0, 0) + struct.pack("<ii", 0, 0) + bytes(50)
    head += axis * 4 + bytes(50)
    assert len(head) == 783
    body = struct.pack("<h", len(types)) + b"".join(struct.pack("<II", *t) for t in types)
    body += struct.pack("<hh", styles, 0)
    style = struct.pack("<II", 0, 0) + bytes([pattern, 0, 3, 0, 0, 0, 0]) + EMPTY_REF + bytes([2, 0]) + bytes(4)
    body += style * styles
    body += struct.pack("<Q", 0xFF0000) + b"\x00" + struct.pack("<h", 0) + b"\x00\x00" + EMPTY_REF + bytes(7)
    record = head + body
    assert len(record) == 827 + 8 * len(types) + 39 * styles
    return record


def element(codes):
    fixed = struct.pack("<ii", len(codes), len(codes)) + struct.pack("<dddd", 0, 10, 5, 1) + b"\x00"
    return fixed, struct.pack("<%dH" % len(codes), *codes)


def layer_block(element_refs, sample=EMPTY_REF):
    block = struct.pack("<hhi", len(element_refs), len(element_refs), 3)
    block += struct.pack("<8h", 0, 5, 0, 0, len(element_refs), 0, 0, 0) + struct.pack("<i", 0)
    return block + sample + b"".join(element_refs) + EMPTY_REF + EMPTY_REF + EMPTY_REF


def seed(name, type_code, body, trailing=b"", version=800613):
    data = bytes([TYPES.index(type_code), VERSIONS.index(version)]) + struct.pack("<H", len(trailing))
    data += body + trailing
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    # An empty multiple graph: 67 + 152 bytes.
    empty = object_block([]) + graph_fields()
    assert len(empty) == 67 + 152
    seed("seed-empty-graph", 79, empty)
    # A graph whose attribute set follows its fields.
    top = len(object_block([])) + len(graph_fields())
    attrs = attribute_set(types=((0x10, 0),), styles=1)
    seed("seed-graph-with-attributes", 79,
         object_block([]) + graph_fields(ref(78, len(attrs), 0, top)) + attrs)
    # A member slot that names the graph itself: a cycle.
    size = len(object_block([EMPTY_REF])) + len(graph_fields())
    seed("seed-graph-cycle", 79, object_block([ref(79, size, 0, 0)]) + graph_fields())
    # An attribute set with a stored step of 0 and a pattern byte of 0x8D.
    seed("seed-attribute-set", 78, attribute_set(styles=2, step=0))
    # A layer with one element whose codes trail it.
    fixed, codes = element([0, 61439, 0xF000])
    block_size = len(layer_block([EMPTY_REF]))
    seed("seed-layer-element", 80,
         layer_block([ref(48, len(fixed) + len(codes), len(codes), block_size)]) + fixed + codes)
    # An element whose trailing block is longer than its codes.
    fixed, codes = element([1, 2])
    seed("seed-element-long-trailing", 48, fixed, codes + b"\x00\x00")
    # Box-plot data of one box with one near outlier.
    box = struct.pack("<i", 1) + struct.pack("<dddd", 9, 1, 8, 2) + b"\x00" + struct.pack("<dddd", 1, 0.001, 1, 0)
    box += struct.pack("<ii", 1, 0) + struct.pack("<9H", 5, 6, 3, 8, 9, 1, 4, 7, 2) + struct.pack("<i", 4)
    box += struct.pack("<H", 100)
    seed("seed-box-data", 71, box)
    # By-factor options that count nine factors.
    seed("seed-by-nine-factors", 103, bytes([5, 4, 255, 0, 0]) + bytes(24 * 9))
    # A fitted line with three coefficients.
    line = layer_block([]) + struct.pack("<dd", 0, 0) + bytes([0, 0, 1]) + struct.pack("<h", 3)
    seed("seed-fitted-line", 83, line + struct.pack("<ddd", 1, 0.5, 0.25))


def add_older_seeds():
    """The form 4 graph of the conversion tests, at its own version."""
    older = os.path.join(os.path.dirname(__file__), "older", "form4_line.bin")
    with open(older, "rb") as f:
        seed("seed-form4-line", 46, f.read(), version=800520)
    older = os.path.join(os.path.dirname(__file__), "older", "attributes47_800420.bin")
    with open(older, "rb") as f:
        seed("seed-attributes-form4", 47, f.read(), version=800420)
    for name in ("form3_stacked", "form3_multiple"):
        with open(os.path.join(os.path.dirname(__file__), "older", name + ".bin"), "rb") as f:
            data = f.read()
        # The stacked graph's floats trail its 342 bytes of fields.
        trailing = 56 if name == "form3_stacked" else 0
        body = data[:342] if trailing else data
        rest = data[342 + trailing:] if trailing else b""
        seed("seed-" + name.replace("_", "-"), 22, body, data[342:342 + trailing] + rest if trailing else b"",
             version=800030)


if __name__ == "__main__":
    main()
    add_older_seeds()
