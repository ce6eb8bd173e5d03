#!/usr/bin/env python3
"""Seed corpus of the bank file fuzz target: sound banks and damaged copies.

Bank files are written here from the file format alone: 256-byte blocks,
block 1 the header, directory nodes {0, 0, key count, 10 keys of 16 bytes,
10 values, 11 children}, record chains {chain id, next block, 248 data bytes}
with items kept whole inside a block and strings running on across blocks.
Run from this folder; writes corpus/.
"""
import os
import struct

BLOCK = 256
DATA = 248
STAMP = (2023 - 1980) * 512 + 5 * 32 + 17


class Bank:
    def __init__(self):
        self.blocks = {}
        self.count = 1
        self.chain_counter = 1
        self.root = 0
        self.description = 0
        self.chains = {}

    def allocate(self):
        self.count += 1
        return self.count

    def node(self, entries, children=()):
        block = self.allocate()
        self.put_node(block, entries, children)
        return block

    def put_node(self, block, entries, children=()):
        raw = bytearray(BLOCK)
        struct.pack_into("<i", raw, 8, len(entries))
        for i, (name, kind, value) in enumerate(entries[:10]):
            key = name.ljust(15).encode("latin-1")[:15] + bytes([kind])
            raw[12 + 16 * i:28 + 16 * i] = key
            struct.pack_into("<i", raw, 172 + 4 * i, value)
        for i, child in enumerate(list(children)[:11]):
            struct.pack_into("<i", raw, 212 + 4 * i, child)
        self.blocks[block] = bytes(raw)

    def chain(self, items):
        """Writes items ('b', v), ('h', v), ('i', v), ('d', v), ('raw', bytes),
        ('s', bytes) as one chain; returns its first block."""
        self.chain_counter += 1
        chain_id = self.chain_counter
        blocks = [self.allocate()]
        data = [bytearray()]

        def fit(n):
            if len(data[-1]) + n > DATA:
                blocks.append(self.allocate())
                data.append(bytearray())

        def across(raw):
            raw = bytes(raw)
            while raw:
                if len(data[-1]) == DATA:
                    fit(1)
                take = DATA - len(data[-1])
                data[-1] += raw[:take]
                raw = raw[take:]

        formats = {"b": "<B", "h": "<H", "i": "<i", "d": "<d"}
        for kind, value in items:
            if kind in formats:
                packed = struct.pack(formats[kind], value)
                fit(len(packed))
                data[-1] += packed
            elif kind == "raw":
                fit(len(value))
                data[-1] += value
            elif kind == "s":
                fit(4)
                data[-1] += struct.pack("<i", len(value))
                across(value)
        self.chains[blocks[0]] = blocks
        for i, block in enumerate(blocks):
            following = blocks[i + 1] if i + 1 < len(blocks) else 0
            self.blocks[block] = struct.pack("<ii", chain_id, following) + bytes(data[i]).ljust(DATA, b"\0")
        return blocks[0]

    def tree(self, entries):
        """A directory of sorted entries: one leaf, or a root over leaves of
        five keys (the last of up to ten) with the keys between them."""
        entries = sorted(entries, key=lambda e: e[0].ljust(15).encode("latin-1")[:15] + bytes([e[1]]))
        if len(entries) <= 10:
            return self.node(entries)
        leaves, separators, i = [], [], 0
        while len(entries) - i > 10:
            leaves.append(self.node(entries[i:i + 5]))
            separators.append(entries[i + 5])
            i += 6
        leaves.append(self.node(entries[i:]))
        return self.node(separators, leaves)

    def image(self):
        header = struct.pack("<i", STAMP) + b" " * 16 + struct.pack(
            "<iiiiii", self.description, STAMP, self.chain_counter, self.count, 0, self.root) + b"\0" * 4
        self.blocks[1] = struct.pack("<ii", 1, 0) + header.ljust(DATA, b"\0")
        return b"".join(self.blocks.get(n, bytes(BLOCK)) for n in range(1, self.count + 1))


def name(text):
    return ("raw", text.ljust(15).encode("latin-1")[:15])


def record(bank, object_name, kind, body, format_bytes=True):
    head = [("b", 3), ("b", 0xFF)] if format_bytes else []
    return bank.chain(head + [name(object_name), ("b", kind), ("s", b"about " + object_name.encode()),
                              ("i", STAMP)] + body)


def series(values, first=100):
    return [("s", b"remark"), ("i", 300), ("i", first), ("i", first + len(values) - 1), ("b", 8)] + \
        [("d", v) for v in values]


def sound_bank():
    bank = Bank()
    bank.description = bank.chain([("s", b"A bank of every kind of object.")])
    objects = []
    for i in range(12):
        objects.append(("S%02d" % i, 2, record(bank, "S%02d" % i, 2, series([i + 0.5 * j for j in range(20 + i)]))))
    objects.append(("MAT", 4, record(bank, "MAT", 4, [("h", 2), ("h", 3)] + [("d", v) for v in range(6)])))
    bank.list_first = record(bank, "LIST", 12, [("s", b"x y z " * 60)])
    objects.append(("LIST", 12, bank.list_first))
    objects.append(("DOC", 8, record(bank, "DOC", 8, [("h", 2), ("s", b"first"), ("s", b"second")])))
    objects.append(("STRUCT", 28, record(bank, "STRUCT", 28, [
        ("h", 4), ("s", b"FIELD".ljust(16)), ("s", b"text"), ("s", b"042"), ("s", b"\x01")])))
    objects.append(("OLD", 2, record(bank, "OLD", 2, series([1.0, float("nan")]), format_bytes=False)))
    v1 = bank.tree(objects)
    v2 = bank.tree([("ONE", 2, record(bank, "ONE", 2, series([7.0])))])
    bank.root = bank.tree([("V1", 0, v1), ("V2", 0, v2), ("DEAD", 0, 0)])
    return bank


def main():
    os.makedirs("corpus", exist_ok=True)
    seeds = {}
    empty = Bank()
    seeds["new-bank"] = empty.image()
    sound = sound_bank()
    image = sound.image()
    seeds["sound-bank"] = image

    def patched(offset, fmt, value, source=image):
        raw = bytearray(source)
        struct.pack_into(fmt, raw, offset, value)
        return bytes(raw)

    # The list's record runs over two blocks; its text length follows a
    # header of 2 + 15 + 1 + (4 + 10) + 4 bytes.
    list_first = sound.list_first
    list_second = sound.chains[list_first][1]
    series_first = 3  # S00, after the description in block 2
    seeds["truncated-mid-chain"] = image[:len(image) // 2 + 100]
    seeds["flipped-chain-id"] = patched((list_second - 1) * BLOCK, "<i", 9999)
    seeds["looping-next"] = patched((list_second - 1) * BLOCK + 4, "<i", list_first)
    seeds["self-looping-next"] = patched((series_first - 1) * BLOCK + 4, "<i", series_first)
    seeds["next-past-file"] = patched((list_first - 1) * BLOCK + 4, "<i", 100000)
    seeds["huge-string-length"] = patched((list_first - 1) * BLOCK + 8 + 36, "<i", 0x7FFFFFF0)
    seeds["huge-description"] = patched(BLOCK + 8, "<i", 0x7FFFFFF0)
    # S00: a header of 2 + 15 + 1 + (4 + 9) + 4 bytes, the remark (4 + 6),
    # the code, the first and then the last period.
    seeds["huge-series-count"] = patched((series_first - 1) * BLOCK + 8 + 35 + 10 + 8, "<i", 0x7FFFFFF0)
    seeds["node-eleven-keys"] = patched((sound.root - 1) * BLOCK + 8, "<i", 11)
    seeds["root-is-record"] = patched(8 + 40, "<i", series_first)
    seeds["header-block-count-huge"] = patched(8 + 32, "<i", 0x7FFFFFFF)

    # A node whose child is itself, and one whose eleven children are all
    # the same node, over several levels.
    cycle = Bank()
    cycle.root = cycle.node([("A", 0, 5)])
    cycle.put_node(cycle.root, [("A", 0, 5)], [cycle.root, cycle.root])
    seeds["node-cycle"] = cycle.image()
    fan = Bank()
    below = fan.node([("Z%d" % k, 0, 0) for k in range(10)])
    for level in range(30):
        below = fan.node([("Y%02d%d" % (level, k), 0, 0) for k in range(10)], [below] * 11)
    fan.root = below
    seeds["shared-children"] = fan.image()

    deep = Bank()
    child = 0
    for level in range(52):
        child = deep.node([("K%03d" % level, 0, 7)], [child] if child else [])
    deep.root = child
    seeds["deeper-than-fifty"] = deep.image()

    for seed, data in seeds.items():
        with open(os.path.join("corpus", "seed-" + seed), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
