#!/usr/bin/env python3
"""Writes the seeds of the record file, rebuild scan and security file fuzz
targets into corpus/record_file, corpus/damaged_scan and
corpus/security_files.

A record file image: the 4840-byte header (magic, version, masks, counts,
header width, password digests "none", text links, index registry, access
records, link settings, extension capacity and directory, the salt word,
reserved words, the page directory between its markers), the allocator's
20-byte control header (free-list head, area end and bytes in use scaled by
the unit, allocated and free block counts) and the area: blocks with a size
tag at both ends whose data hold a page block, header records (check word:
the byte hash of the header bytes), data records and text records, each
framed by its 8-byte markers. Damaged copies show what the readers must
refuse. Security file inputs: a flag byte (sign the lines), the user name,
the password, the user file and the group file.
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
NONE = 0xFFFFFFFF
MAGIC = b"Tamrix Database Record File     "
ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-"
AREA_START = 4860


def byte_hash(data, seed=0):
    h = (seed ^ 0xFE51983B) & 0xFFFFFFFF
    for b in data:
        h = (h * 33 + b) & 0xFFFFFFFF
    c = (h * 4256657) & 0xFFFFFFFF
    return (c * 8513314 - (c // 1021) * 51079501) & 0xFFFFFFFF


def six_char_code(value):
    return "".join(ALPHABET[(value >> (6 * i)) & 63] for i in range(6))


def marker(x):
    return bytes([0xFF, 0xF8, x, 0xFF, 0xFF, x, 0xF8, 0xFF])


class Area:
    """The allocator area: blocks appended one after the other."""

    def __init__(self):
        self.data = bytearray()
        self.blocks = 0

    def add(self, payload):
        size = max(16, (len(payload) + 8 + 15) // 16 * 16)
        tag = struct.pack("<i", size)
        body = payload + b"\0" * (size - 8 - len(payload))
        position = AREA_START + len(self.data) + 4
        self.data += tag + body + tag
        self.blocks += 1
        return position


def record_file(version, records, description=None, user_file=None):
    """The image and the positions of its records: text records first, then
    the page block, then each record's data and header record."""
    width = {200: 152, 400: 224}[version]
    area = Area()
    links = {}
    for word, text in ((44, description), (72, user_file)):
        if text is not None:
            t = text.encode()
            links[word] = area.add(marker(0xDD) + struct.pack("<ii", word, len(t)) + t + marker(0x88))
    page = area.add(b"\0" * 4112) if records else NONE
    slots = [NONE] * 1024
    data = []
    for i, (tag, payload) in enumerate(records):
        data.append(area.add(marker(0xBB) + struct.pack("<iI", i, len(payload)) + payload +
                             struct.pack("<II", NONE, 0xBEEFBEEF) + marker(0x66)))
        header_bytes = bytes([tag]) * width
        slots[i] = area.add(marker(0xAA) + struct.pack("<Iii", data[-1], i, width) + header_bytes +
                            struct.pack("<I", byte_hash(header_bytes)) + marker(0x55))
    if records:
        block = marker(0xCC) + b"".join(struct.pack("<I", s) for s in slots) + marker(0x77)
        offset = page - AREA_START
        area.data[offset:offset + len(block)] = block
    directory = [page] + [NONE] * 1023
    image = assemble(version, width, area, links, directory, len(records), len(records))
    return image, {"page": page, "headers": slots[:len(records)], "data": data, "texts": links}


def assemble(version, width, area, links, directory, count, serial):
    mask = 2 if version == 200 else 4
    h = bytearray(MAGIC)
    h += struct.pack("<iii", version, mask, mask)
    h += struct.pack("<I", links.get(44, NONE))
    h += struct.pack("<iiii", count, count, serial, width)
    h += struct.pack("<II", 0xBEEFBEEF, 0xBEEFBEEF)
    h += struct.pack("<IiIi", links.get(72, NONE), 0, NONE, 0)
    h += struct.pack("<16i", *([-1] * 16))
    h += struct.pack("<10i", 0, -1, 0, 0, 0, 0, -1, 0, 0, 0)
    h += struct.pack("<10i", *([-1] * 10))
    h += struct.pack("<iI", 65536, NONE)
    h += struct.pack("<I", 0x5EED5EED)
    h += struct.pack("<121i", *([-1] * 121))
    assert len(h) == 728
    h += marker(0xCC) + b"".join(struct.pack("<I", d) for d in directory) + marker(0x77)
    assert len(h) == 4840
    control = struct.pack("<IIIii", NONE, len(area.data), len(area.data), area.blocks, 0)
    return bytes(h) + control + bytes(area.data)


def patched(data, position, value):
    data = bytearray(data)
    struct.pack_into("<I", data, position, value)
    return bytes(data)


def security_input(flags, user, password, users, groups):
    return bytes([flags]) + b"\0".join([user.encode(), password.encode(), users.encode()]) + b"\0" + groups.encode()


def save(folder, name, data):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as out:
        out.write(data)


def main():
    empty, _ = record_file(200, [])
    three, at = record_file(200, [(ord("a"), b"zero"), (ord("b"), b"one" * 30), (ord("c"), b"two")],
                            "a database", "users.txt")
    wide, _ = record_file(400, [(ord("w"), b"wide")])
    save("record_file", "empty", empty)
    save("record_file", "three_records", three)
    save("record_file", "version_400", wide)
    save("record_file", "slot_past_end", patched(three, at["page"] + 8, len(three) + 4))
    save("record_file", "data_length_huge", patched(three, at["data"][1] + 12, 0x40000001))
    save("record_file", "data_link_to_page", patched(three, at["headers"][0] + 8, at["page"]))
    save("record_file", "next_id_beyond_pages", patched(three, 52, 5000))
    save("record_file", "version_300_width_152", patched(three, 32, 300))
    save("record_file", "text_back_link_wrong", patched(three, at["texts"][44] + 8, 64))
    save("record_file", "truncated", three[:-40])

    save("damaged_scan", "three_records", three)
    page = at["page"]
    save("damaged_scan", "zeroed_page", three[:page] + b"\0" * 4112 + three[page + 4112:])
    save("damaged_scan", "header_and_short_data", marker(0xAA) + struct.pack("<Iii", NONE, 3, 152) + b"h" * 152 +
         struct.pack("<I", byte_hash(b"h" * 152)) + marker(0x55) + marker(0xBB) + struct.pack("<ii", 3, 1000))
    save("damaged_scan", "markers_at_end", b"x" * 10 + marker(0xAA) + marker(0xBB))

    key = 0x12345678
    user_file = "Tamrix Database User File:%s\r\n" % six_char_code(key)
    group_file = "Tamrix Database Group File:%s\r\n" % six_char_code(key + 1)
    admin = "admin:" + six_char_code(byte_hash(b"secret\0")) + ":0:"
    alice = "alice:" + six_char_code(byte_hash(b"alice pw\0")) + ":3:text"
    save("security_files", "signed_admin", security_input(3, "admin", "secret", user_file + admin + "\r\n" + alice,
                                                          group_file + "staff:x:5:alice,admin:\r\nteam:x:6:alice:"))
    save("security_files", "signed_alice", security_input(1, "alice", "alice pw", user_file + admin + "\n" + alice, ""))
    save("security_files", "unsigned", security_input(0, "admin", "secret", user_file + admin + ":AAAAAA\r\n", ""))
    save("security_files", "verifier", security_input(1, "admin", "x", user_file +
         "admin:$pbkdf2-sha256$1000$" + "00" * 16 + "$" + "11" * 32 + ":0:", ""))
    save("security_files", "duplicate_number", security_input(1, "admin", "secret", user_file + admin + "\n" +
                                                              "bob:AAAAAA:0:", ""))


if __name__ == "__main__":
    main()
