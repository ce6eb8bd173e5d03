"""Series-store files written from the format's description alone, as a
second writer beside the library: the bytes of a new file, and files whose
name index and remap tree are packed here, for the tests and the fuzz corpus.

All integers are little-endian. Blocks are 512 bytes, nodes 1,024 bytes,
data units 16 bytes.
"""

import struct

BLOCK = 512
NO_BLOCK = 0xFFFFFFFF
MAGIC1 = 0xDBDBCFED
MAGIC2 = 0x56544AA9


def header_words(created):
    """The 128 header words of a new file, by the table of header words."""
    words = [NO_BLOCK] * 128
    values = {
        0: MAGIC1, 4: MAGIC2, 8: 1, 12: created, 16: 0, 20: NO_BLOCK, 24: NO_BLOCK, 28: 1,
        32: 30, 36: 30, 40: created, 44: created, 48: 32, 52: 14848, 56: 32, 60: 32,
        64: 1024, 68: 512, 72: 512, 76: 16, 80: 0, 84: NO_BLOCK,
        88: NO_BLOCK, 92: NO_BLOCK, 96: NO_BLOCK, 100: 0, 104: 0, 108: NO_BLOCK,
        112: 0, 116: 0, 120: NO_BLOCK, 124: NO_BLOCK, 128: 32,
    }
    for offset, value in values.items():
        words[offset // 4] = value
    return words


def pack_words(words):
    return struct.pack("<128I", *words)


def node(kind, next_block, keys, values=(), children=()):
    """A name-index node: front-coded keys, leaf values or internal children."""
    image = bytearray(1024)
    entries = bytearray()
    previous = b""
    for key in keys:
        prefix = 0
        if entries:
            while prefix < min(len(previous), len(key)) and previous[prefix] == key[prefix]:
                prefix += 1
        suffix = key[prefix:]
        entries += bytes([prefix, len(suffix)]) + suffix
        previous = key
    struct.pack_into("<iiIi", image, 0, kind, next_block if next_block != NO_BLOCK else -1, len(keys), len(entries))
    image[16:16 + len(entries)] = entries
    if kind == 0:
        for j, (address, allocated) in enumerate(values):
            struct.pack_into("<II", image, 1016 - 8 * j, address, allocated)
        assert 16 + len(entries) <= 1024 - 8 * len(keys)
    else:
        for i, child in enumerate(children):
            struct.pack_into("<I", image, 1020 - 4 * i, child)
        assert 16 + len(entries) <= 1020 - 4 * len(keys)
    return bytes(image)


def new_file(created):
    data = bytearray(32 * BLOCK)
    data[0:BLOCK] = pack_words(header_words(created))
    data[30 * BLOCK:32 * BLOCK] = node(0, NO_BLOCK, [])
    return bytes(data)


def record(payload):
    """A record as the tests store one: a 4-byte length, then the bytes."""
    return struct.pack("<I", len(payload)) + payload


def index_file(names, created, leaf_size=6, shadowed=False):
    """A file holding `names` (upper-case bytes, sorted) with a record each,
    its index packed `leaf_size` keys to a leaf under one internal root.

    Data: records from data unit 1024 on (the chunk at block 32); nodes in the
    chunks after it. With `shadowed` the file has been committed once through
    a remap tree: the header copy, the index root and the leaf chain's first
    leaf live at fresh physical blocks, while their logical homes hold stale
    bytes that a reader must not see.
    """
    names = sorted(names)
    words = header_words(created)
    blocks = {}

    def put(block, data):
        for i in range(0, len(data), BLOCK):
            blocks[block + i // BLOCK] = data[i:i + BLOCK].ljust(BLOCK, b"\0")

    # Records, one data chunk of 16 blocks at a time.
    values = []
    address = 1024
    chunk_end = 48
    for name in names:
        data = record(b"payload of " + name)
        units = (len(data) + 32 + 15) // 16
        if (address + units) // 32 > chunk_end:
            address = chunk_end * 32
            chunk_end += 16
        allocated = units * 16
        raw = bytearray(allocated)
        raw[:len(data)] = data
        start_block, offset = divmod(address * 16, BLOCK)
        end = offset + len(raw)
        existing = b"".join(blocks.get(start_block + i, bytes(BLOCK)) for i in range((end + BLOCK - 1) // BLOCK))
        existing = bytearray(existing)
        existing[offset:end] = raw
        put(start_block, bytes(existing))
        values.append((address, allocated))
        address += units
    words[48 // 4] = address
    words[52 // 4] = chunk_end * 512 - address * 16
    next_chunk = chunk_end

    # Leaves in their own chunks, two blocks each, then the root.
    groups = [names[i:i + leaf_size] for i in range(0, len(names), leaf_size)] or [[]]
    node_blocks = []
    next_node = next_chunk
    for _ in range(len(groups) + 1):
        if next_node % 16 == 0:
            next_node = next_chunk
            next_chunk += 16
        node_blocks.append(next_node)
        next_node += 2
    leaf_blocks, root_block = node_blocks[:-1], node_blocks[-1]
    for i, group in enumerate(groups):
        nxt = leaf_blocks[i + 1] if i + 1 < len(groups) else NO_BLOCK
        start = sum(len(g) for g in groups[:i])
        put(leaf_blocks[i], node(0, nxt, group, values[start:start + len(group)]))
    separators = []
    for left, right in zip(groups, groups[1:]):
        a, b = left[-1], right[0]
        p = 0
        while p < min(len(a), len(b)) and a[p] == b[p]:
            p += 1
        separators.append(b[:p + 1])
    if len(groups) > 1:
        put(root_block, node(1, NO_BLOCK, separators, children=leaf_blocks))
        words[32 // 4] = root_block
    else:
        put(root_block, node(0, NO_BLOCK, groups[0], values))
        words[32 // 4] = root_block
    words[56 // 4] = next_node
    words[60 // 4] = next_chunk
    words[80 // 4] = len(names)
    put(30, node(0, NO_BLOCK, []))

    highest = max(blocks) + 1
    words[128 // 4] = max(32, highest)
    if not shadowed:
        put(0, pack_words(words))
        return image_of(blocks)

    # Committed once through a remap tree: leaf at F, group-0 page at F+1,
    # header copy at F+2, and the root and the first leaf moved after them.
    f = words[128 // 4]
    moved = {0: f + 2, root_block: f + 3, root_block + 1: f + 4,
             leaf_blocks[0]: f + 5, leaf_blocks[0] + 1: f + 6}
    page = [NO_BLOCK] * 128
    for logical, physical in moved.items():
        assert logical < 128
        page[logical] = physical
    leaf = [NO_BLOCK] * 128
    leaf[0], leaf[1], leaf[2], leaf[127] = 0, 1, 0, f + 1
    original = pack_words(words)
    words[16 // 4] = f + 2
    words[20 // 4] = 0
    words[24 // 4] = f
    words[84 // 4] = max(moved)
    words[128 // 4] = f + 7
    put(0, original)
    put(f, pack_words(leaf))
    put(f + 1, pack_words(page))
    put(f + 2, pack_words(words))
    for logical in (root_block, leaf_blocks[0]):
        put(moved[logical], blocks[logical] + blocks[logical + 1])
        # The stale homes: what the file held before the commit.
        put(logical, node(0, NO_BLOCK, [b"STALE"], [(0, 0)]))
    data = bytearray(image_of(blocks))
    struct.pack_into("<I", data, 16, f + 2)
    return bytes(data)


def image_of(blocks):
    """Whole pages of 16 blocks, as the library writes them."""
    count = (max(blocks) // 16 + 1) * 16
    return b"".join(blocks.get(i, bytes(BLOCK)) for i in range(count))


def hex_lines(data, width=32):
    return "".join("%08x: %s\n" % (i, data[i:i + width].hex()) for i in range(0, len(data), width))
