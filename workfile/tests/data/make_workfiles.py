#!/usr/bin/env python3
"""Writes workfile files byte by byte from the file format, independently of
the program's writer: the damaged files of the reader tests (here, each
named after its fault) and the seeds of the workfile file fuzz target
(workfile/fuzz/corpus/workfile_file/, sound files and damaged ones).

Records of type 32 use the layout of the tests' probe object: int32 value,
then the references of a text (string record, type 3) and of a nested object.
Type 55 data records hold one int32; type 78 graph attributes one int32.
Run it from anywhere; it rewrites the files it makes.
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "..", "fuzz", "corpus", "workfile_file")

WORKFILE = b"New Brenlock Workfile"
IMAGE = b"Tamrix File"
ENTRY_CONSTANT = 1049184


class File:
    """A file being composed; numbers in its byte order unless kept."""

    def __init__(self, big=False):
        self.data = bytearray()
        self.big = big

    def pos(self):
        return len(self.data)

    def num(self, fmt, value, swapped=True):
        order = ">" if self.big and swapped else "<"
        self.data += struct.pack(order + fmt, value)

    def ref(self, ref, swapped=True):
        t, size, trailing, position, link = ref
        self.num("h", t, swapped)
        for v in (size, trailing, position, link):
            self.num("i", v, swapped)

    def text(self, s, width):
        self.data += s.ljust(width, b"\0")[:width]

    def put_i32(self, at, value, swapped=True):
        order = ">" if self.big and swapped else "<"
        self.data[at:at + 4] = struct.pack(order + "i", value)


def header(f, magic=WORKFILE, single=False, version=(8, 613), label=(0, -1), top_type=51,
           directory=(0, 0, 0, 0, 0), next_section=0, top_time=0):
    start = f.pos()
    f.text(magic, 32)
    f.data += bytes([1 if f.big else 0, 1 if single else 0])
    f.num("h", version[0])
    f.num("h", version[1])
    f.num("i", label[0])
    f.num("i", label[1])
    f.num("h", top_type)
    f.data += bytes(70 - 48)
    f.ref(directory)
    f.data += bytes(114 - 88)
    f.num("i", 0)          # page record index
    f.num("i", top_time)
    f.data += bytes(18)    # page range
    f.num("i", 0)          # observations
    f.num("i", next_section, swapped=False)
    f.data += bytes(32)    # date descriptor
    return start


def entry_bytes(f, ref, name, object_type=35, change_time=1000000000, label_ref=0, flag35=0, attribute=0,
                display=(0, 0, 0, 0, 0)):
    e = File(f.big)
    e.ref(ref)
    e.text(name, 30)
    e.num("h", 0, swapped=False)
    e.num("i", label_ref)
    e.num("i", change_time)
    e.num("h", object_type)
    e.num("i", ENTRY_CONSTANT, swapped=False)
    e.data += bytes([1, 0]) + bytes(display[:4])
    x = File(f.big)
    x.data += bytes([display[4], 0, flag35]) + bytes(5)
    x.num("i", attribute, swapped=False)
    return bytes(e.data), bytes(x.data)


def directory(f, entries, first=1, last=None, entry_size=82):
    """Appends a directory of (entry, extension) pairs; returns its reference."""
    start = f.pos()
    last = first + len(entries) - 1 if last is None else last
    f.num("i", first)
    f.num("i", last)
    f.num("h", entry_size)
    f.num("h", 0)
    f.ref((0, 0, 0, 0, 0))
    for e, _ in entries:
        f.data += e
    if entry_size > 70:
        for _, x in entries:
            f.data += (x + bytes(max(0, entry_size - 82)))[:entry_size - 70]
    return (1, 82 * (last - first) + 112, 0, start, 0)


def string_record(f, s):
    start = f.pos()
    f.data += s + b"\0"
    return (3, len(s) + 1, len(s) + 1, start, 0)


def probe_record(f, value, text_ref=(0, 0, 0, 0, 0), child=(0, 0, 0, 0, 0), link=0, record_type=32):
    start = f.pos()
    f.num("i", value)
    f.ref(text_ref)
    f.ref(child)
    return (record_type, 40, 0, start, link)


def int_record(f, record_type, value, link=0):
    start = f.pos()
    f.num("i", value)
    return (record_type, 4, 0, start, link)


def append_ref(f, ref):
    start = f.pos()
    f.ref(ref)
    return start


NO_REF = (0, 0, 0, 0, 0)


def ref_bytes(ref, big=False):
    r = File(big)
    r.ref(ref)
    return bytes(r.data)


def section(f, build_entries, count, version=(8, 613), next_section=0):
    """Appends a section whose directory of `count` places holds the entries
    build_entries(f) returns after writing their records; answers its start."""
    start = header(f, version=version, next_section=next_section)
    dir_at = f.pos()
    f.data += bytes(30 + 82 * count)
    entries = build_entries(f)
    entries += [entry_bytes(f, NO_REF, b"")] * (count - len(entries))
    g = File(f.big)
    dir_ref = directory(g, entries)
    f.data[dir_at:dir_at + len(g.data)] = g.data
    f.data[start + 70:start + 88] = ref_bytes((1, dir_ref[1], 0, dir_at, 0), f.big)
    return start


def probe_entries(objects):
    def build(f):
        entries = []
        for i, (name, value, text) in enumerate(objects):
            text_ref = string_record(f, text) if text else NO_REF
            ref = probe_record(f, value, text_ref)
            label_ref = 0
            if i == 0:
                label_ref = append_ref(f, string_record(f, b"[Description] a probe"))
            entries.append(entry_bytes(f, ref, name.encode(), label_ref=label_ref, flag35=2,
                                       display=(1, 2, 3, 4, 0)))
        return entries
    return build


def simple_workfile(big=False, version=(8, 613)):
    f = File(big)
    section(f, probe_entries([("A", 7, b"first"), ("B", -3, b"")]), 3, version=version)
    return f


def three_sections():
    f = File()
    starts = [section(f, probe_entries([("S%d" % k, 100 + k, b"")]), 2) for k in range(3)]
    for k in range(2):
        f.put_i32(starts[k] + 144, starts[k + 1], swapped=False)
    return f


def single_image(label=b"[Description] one object", label_length=None):
    f = File()
    header(f, magic=IMAGE, single=True, top_type=35)
    label_ref = string_record(f, label)
    text_ref = string_record(f, b"image text")
    ref = probe_record(f, 42, text_ref)
    length = len(label) if label_length is None else label_length
    f.put_i32(38, label_ref[3])
    f.put_i32(42, length)
    f.data[48:66] = ref_bytes(ref)
    f.data[66:96] = b"IMAGE".ljust(30, b"\0")
    f.put_i32(98, ENTRY_CONSTANT, swapped=False)
    f.put_i32(118, 1000000000)
    return f


def with_directory_entry(build_records, version=(8, 613), big=False):
    """A one-section workfile whose only entry names the record that
    build_records(f) writes, with the attribute record reference it gives."""
    def build(f):
        ref, attribute = build_records(f)
        return [entry_bytes(f, ref, b"X", attribute=attribute)]
    f = File(big)
    section(f, build, 1, version=version)
    return f


def attribute_chain(f):
    """A graph attributes reference, then a data record reference."""
    ref = probe_record(f, 5)
    data = int_record(f, 55, 99)
    attributes = int_record(f, 78, 3)
    second = append_ref(f, data)
    first = append_ref(f, attributes[:4] + (second,))
    return ref, first


def attribute_chain_loop(f):
    ref = probe_record(f, 5)
    data = int_record(f, 55, 1)
    first_at = f.pos()
    first = append_ref(f, data[:4] + (first_at + 18,))
    append_ref(f, data[:4] + (first,))
    return ref, first


def nested_record_loop(f):
    start = f.pos()
    ref = probe_record(f, 1, child=(32, 40, 0, start, 0))
    return ref, 0


def fields_record(f):
    """A type-33 record whose bytes pick each typed reader in turn."""
    text = string_record(f, b"a nested text")
    start = f.pos()
    f.data += bytes([0])
    f.num("h", 258)
    f.data += bytes([1])
    f.num("i", 2)  # read again as the matrix head's column count by the last reader
    f.data += bytes([2])
    f.num("q", 1 << 40)
    f.data += bytes([3])
    f.num("f", 0.5)
    f.data += bytes([4])
    f.num("d", -2.0)
    f.data += bytes([5])
    f.num("i", 0)
    f.data += bytes([6])
    f.ref((3, 9, 0, 256, 0))
    f.data += bytes([7])
    for v in (1, 2, 3):
        f.num("h", v)
    for v in (4, 5, 6):
        f.num("i", v)
    f.data += bytes([8])
    f.num("d", 1.5)
    for v in (7, -8):
        f.num("h", v)
    for v in (9, 10, 11, 12, -13):
        f.num("i", v)
    f.data += bytes([9]) + bytes(range(16))
    f.data += bytes([10])
    f.ref(text)
    f.data += bytes([11])
    size = f.pos() - start
    return (33, size, 0, start, 0), 0


def matrix_record(f, rank, packed, kind, bits, dims, payload_fmt, values, dims_written=None):
    """A matrix data record (type 63): the 16-byte header, one int32 per
    dimension, and the elements as the record's trailing block."""
    start = f.pos()
    f.data += bytes([rank, packed])
    f.num("h", kind)
    f.num("h", bits)
    f.num("h", 0)
    f.num("i", 0)
    f.num("i", 0)
    for d in (dims_written if dims_written is not None else dims):
        f.num("i", d)
    fixed = f.pos() - start
    for v in values:
        f.num(payload_fmt, v)
    trailing = f.pos() - start - fixed
    return (63, fixed + trailing, trailing, start, 0), 0


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(bytes(data))


def damaged():
    good = simple_workfile()
    files = {}
    z = bytearray(good.data)
    z[0:4] = bytes(4)
    files["zero_header.wf1"] = z
    n = bytearray(good.data)
    n[0:32] = b"Tamrix File V02".ljust(32, b"\0")
    files["newer_magic.wf1"] = n
    lower = bytearray(good.data)
    lower[0:32] = b"tamrix File".ljust(32, b"\0")
    files["lower_case_prefix.wf1"] = lower
    files["header_cut_short.wf1"] = good.data[:100]
    # The first object's record ends past the end of the file.
    files["truncated_record.wf1"] = good.data[:180 + 30 + 3 * 82 + 10]
    count = bytearray(good.data)
    count[184:188] = struct.pack("<i", 10000000)
    files["directory_count_beyond_file.wf1"] = count
    below = bytearray(good.data)
    below[188:190] = struct.pack("<h", 40)
    files["entry_size_below_entry.wf1"] = below
    loop = three_sections()
    second = struct.unpack_from("<i", loop.data, 144)[0]
    loop.put_i32(second + 144, second, swapped=False)
    files["section_loop.wf1"] = loop.data
    files["attribute_chain_loop.wf1"] = with_directory_entry(attribute_chain_loop).data
    files["nested_record_loop.wf1"] = with_directory_entry(nested_record_loop).data
    files["label_length_beyond_file.wf1"] = single_image(label_length=1000000).data
    huge = with_directory_entry(lambda f: ((32, 199999999, 0, 180 + 30 + 82, 0), 0))
    files["record_beyond_file.wf1"] = huge.data
    limit = with_directory_entry(lambda f: ((32, 300000000, 0, 0, 0), 0))
    files["record_size_beyond_limit.wf1"] = limit.data
    return files


def sound():
    return {
        "simple.wf1": simple_workfile().data,
        "big_endian.wf1": simple_workfile(big=True).data,
        "version_800461.wf1": simple_workfile(version=(8, 461)).data,
        "version_800599.wf1": with_directory_entry(attribute_chain, version=(8, 599)).data,
        "three_sections.wf1": three_sections().data,
        "single_object.wf1": single_image().data,
        "attribute_chain.wf1": with_directory_entry(attribute_chain).data,
        "fields.wf1": with_directory_entry(fields_record).data,
        "fields_big_endian.wf1": with_directory_entry(fields_record, big=True).data,
        "matrix_record_ints.wf1": with_directory_entry(
            lambda f: matrix_record(f, 1, 0, 2, 32, [3], "i", [7, -8, 9])).data,
        "matrix_record_matrix.wf1": with_directory_entry(
            lambda f: matrix_record(f, 2, 0, 5, 64, [2, 2], "d", [1.5, -2.0, 0.25, 4.0])).data,
        "matrix_record_symmetric_big_endian.wf1": with_directory_entry(
            lambda f: matrix_record(f, 2, 1, 5, 64, [2, 2], "d", [1.0, 2.0, 3.0]), big=True).data,
        # Dimensions that claim more elements than the record's block holds.
        "matrix_record_dimensions_beyond_block.wf1": with_directory_entry(
            lambda f: matrix_record(f, 1, 0, 5, 64, [3], "d", [1.0, 2.0, 3.0], dims_written=[100000])).data,
    }


def main():
    for name, data in damaged().items():
        write(HERE, name, data)
        write(CORPUS, "seed-" + name, data)
    for name, data in sound().items():
        write(CORPUS, "seed-" + name, data)


if __name__ == "__main__":
    main()
