#!/usr/bin/env python3
"""Writes the index file fixtures of the dbengine tests into index/.

Written from the file layouts alone, independently of the engine's writer,
so that reading them checks the engine against the format:

Field index (".e<n>"): 32-byte magic "Tamrix Database Index File" and six
blanks; key type, entry count, page count and directory page count R as
int32; then pages of P = 4 + 96 x (K + 4) bytes (K the key width). A page
image is an int32 count and (int32 value, K key bytes) entries. Pages 0 to
R-1 hold the directory (leaf page, first key of the leaf); the rest are
leaves.

Content index: F + "a" is a field index of key type 5 (text16) from words to
list positions; F + "b" is "Tamrix content index" and eight blanks, the
int32 position of the all-records list, then a buddy-allocated area at 32
(marker 0xAAAAAAAA, page count, five counters, reserved word, the 4096-byte
pages, marker, node count, node table of (next, value)). A list is an int32
count and that many int32 ids in a block of the smallest power of two that
holds them (at least 8).

Sound files:
  int_two_leaves.e0      integer keys 0, 2, ..., 198 (values 1000 + key),
                         leaves of 48 and 52 entries on pages 2 and 1 (the
                         second leaf stored first).
  content_sound.e1a/b    records 3 ("gdp") and 5 ("cpi gdp").
Damaged copies, each named after its fault:
  int_leaf_count_97.e0, int_page_link_past_end.e0, int_wrong_magic.e0,
  int_one_byte_longer.e0, int_directory_out_of_order.e0,
  int_leaf_out_of_order.e0, key24_header.e0 (a key type 18 header),
  content_list_past_end.e1a/b, content_wrong_magic.e1a/b,
  content_count_misaligned.e1a/b.
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "index")

MAGIC = b"Tamrix Database Index File" + b" " * 6
CONTENT_MAGIC = b"Tamrix content index" + b" " * 8
WIDTHS = {1: 4, 5: 16, 12: 16, 18: 24}


def page_bytes(key_type):
    return 4 + 96 * (WIDTHS[key_type] + 4)


def key_bytes(key_type, key):
    if key_type == 1:
        return struct.pack("<i", key)
    return key.encode("ascii").ljust(WIDTHS[key_type], b" ")


def image(key_type, entries, size):
    data = struct.pack("<i", len(entries))
    data += b"".join(struct.pack("<i", value) + key_bytes(key_type, key) for key, value in entries)
    return data.ljust(size, b"\0")


def field_index(key_type, leaves, order=None, entry_count=None):
    """leaves: lists of (key, value); order: the page of each leaf (1-based
    from the directory)."""
    p = page_bytes(key_type)
    order = order or list(range(1, len(leaves) + 1))
    directory = [(leaf[0][0], page) for leaf, page in zip(leaves, order)]
    pages = {0: image(key_type, directory, p)}
    for leaf, page in zip(leaves, order):
        pages[page] = image(key_type, leaf, p)
    count = sum(len(leaf) for leaf in leaves) if entry_count is None else entry_count
    header = MAGIC + struct.pack("<iiii", key_type, count, len(pages), 1)
    return header + b"".join(pages[i] for i in range(len(pages)))


def buddy_area(blocks, page_count=1):
    """blocks: (address, order, bytes or None for free)."""
    area = bytearray(4096 * page_count)
    nodes = [[-1, 0] for _ in range(25)]
    requested = allocated = count = 0
    for address, order, data in blocks:
        if data is None:
            nodes.append([nodes[order][0], address])
            nodes[order][0] = len(nodes) - 1
        else:
            area[address:address + len(data)] = data
            requested += len(data)
            allocated += 1 << order
            count += 1
    free_nodes = len(nodes) - 25
    header = struct.pack("<IIIIIIII", 0xAAAAAAAA, page_count, requested, allocated, 4096 * page_count, count,
                         free_nodes, 0)
    table = b"".join(struct.pack("<iI", n, v) for n, v in nodes)
    return header + bytes(area) + struct.pack("<II", 0xAAAAAAAA, len(nodes)) + table


def id_list(ids):
    return struct.pack("<i", len(ids)) + b"".join(struct.pack("<i", i) for i in ids)


AREA = 64  # file position of area address 0: the control words, then the buddy header


def content_index(all_position=AREA, gdp_position=AREA + 16, gdp_list=(3, 5), magic=CONTENT_MAGIC):
    blocks = [
        (0, 4, id_list([3, 5])),        # all records
        (16, 4, id_list(list(gdp_list))),
        (32, 3, id_list([5])),          # cpi
        (40, 3, None), (48, 4, None), (64, 6, None), (128, 7, None), (256, 8, None),
        (512, 9, None), (1024, 10, None), (2048, 11, None),
    ]
    b = magic + struct.pack("<i", all_position) + buddy_area(blocks)
    a = field_index(5, [[("cpi", AREA + 32), ("gdp", gdp_position)]])
    return a, b


def patched(data, position, fmt, value):
    data = bytearray(data)
    struct.pack_into(fmt, data, position, value)
    return bytes(data)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    keys = list(range(0, 200, 2))
    leaves = [[(k, 1000 + k) for k in keys[:48]], [(k, 1000 + k) for k in keys[48:]]]
    sound = field_index(1, leaves, order=[2, 1])
    write("int_two_leaves.e0", sound)
    p = page_bytes(1)
    leaf_page = lambda n: 48 + n * p
    write("int_leaf_count_97.e0", patched(sound, leaf_page(1), "<i", 97))
    write("int_page_link_past_end.e0", patched(sound, 48 + 4, "<i", 7))
    write("int_wrong_magic.e0", b"X" + sound[1:])
    write("int_one_byte_longer.e0", sound + b"\0")
    # The directory's second key below its first.
    write("int_directory_out_of_order.e0", patched(sound, 48 + 4 + 8 + 4, "<i", -5))
    # Two keys of the first leaf (page 2) exchanged.
    swapped = patched(sound, leaf_page(2) + 4 + 8 + 4, "<i", 4)
    write("int_leaf_out_of_order.e0", patched(swapped, leaf_page(2) + 4 + 2 * 8 + 4, "<i", 2))
    write("key24_header.e0", patched(sound, 32, "<i", 18))

    a, b = content_index()
    write("content_sound.e1a", a)
    write("content_sound.e1b", b)
    a, b = content_index(gdp_position=AREA + 8192)
    write("content_list_past_end.e1a", a)
    write("content_list_past_end.e1b", b)
    a, b = content_index(magic=b"Tamrix content indeX" + b" " * 8)
    write("content_wrong_magic.e1a", a)
    write("content_wrong_magic.e1b", b)
    # A count of 5 makes the list at 16 want a 32-byte block, which 16 is not
    # aligned to.
    a, b = content_index(gdp_list=(3, 5, 7, 9, 11))
    write("content_count_misaligned.e1a", a)
    write("content_count_misaligned.e1b", b)


if __name__ == "__main__":
    main()
