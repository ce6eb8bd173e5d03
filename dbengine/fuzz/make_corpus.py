#!/usr/bin/env python3
"""Writes the seeds of the engine's file fuzz targets into corpus/.

list_file: a base byte, an operation count, then a list-allocated file image
(20-byte header: free-list head, end and bytes in use scaled by the unit, the
allocated and free counts; then blocks with size tags at both ends and the
free blocks' next and previous links). buddy_file: a base byte, a request
count, then a buddy-allocated file image (marker, page count, five counters,
reserved word, the pages, marker, node count, node table). id_list: counted
lists of 32-bit ids. Damaged copies show what the readers must refuse.
query: query texts as users type them, each seed one text: field queries,
word patterns, field and assignment lists, and the texts the language must
refuse (unclosed quotes, deep parentheses, too many pending operands).
http_response: web servers' answers, good and broken (no colon, a cut
header, over-long lines, too many fields). alias_file: a flag byte, a
section name and its NUL, then the bytes of an alias file.
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
NONE = 0xFFFFFFFF


def block(size, free, next_link=0, prev_link=0, fill=b"d"):
    tag = struct.pack("<i", -size if free else size)
    if free:
        body = struct.pack("<II", next_link, prev_link) + b"\0" * (size - 16)
    else:
        body = (fill * size)[: size - 8]
    return tag + body + tag


def list_file(blocks, head, unit=1):
    area = b"".join(block(*b) for b in blocks)
    in_use = sum(b[0] for b in blocks if not b[1])
    allocated = sum(1 for b in blocks if not b[1])
    free = len(blocks) - allocated
    header = struct.pack(
        "<IIIII", NONE if head is None else head // unit, len(area) // unit, in_use // unit, allocated, free
    )
    return header + area


def buddy_file(base=0):
    # One page after a 100-byte request: free blocks of orders 7..11 at
    # 128..2048 on nodes 25..29, spare nodes 30..39.
    nodes = [[-1, 0] for _ in range(40)]
    nodes[0][0] = 30
    for i in range(30, 39):
        nodes[i][0] = i + 1
    for order, node in zip(range(11, 6, -1), range(25, 30)):
        nodes[order][0] = node
        nodes[node] = [-1, 1 << order]
    header = struct.pack("<IIIIIIII", 0xAAAAAAAA, 1, 100, 128, 4096, 1, 5, 0)
    table = b"".join(struct.pack("<iI", n, v) for n, v in nodes)
    return b"\0" * base + header + b"\0" * 4096 + struct.pack("<II", 0xAAAAAAAA, len(nodes)) + table


def patched(data, position, value):
    data = bytearray(data)
    struct.pack_into("<I", data, position, value)
    return bytes(data)


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    lists = os.path.join(HERE, "corpus", "list_file")
    empty = list_file([], None)
    two = list_file([(32, False), (32, True, 32, 32)], 32)
    mixed = list_file([(32, True, 96, 96), (48, False), (16, False), (64, True, 0, 0), (32, False)], 0)
    write(lists, "empty", bytes([0, 4]) + empty)
    write(lists, "two_blocks", bytes([0, 8]) + two)
    write(lists, "mixed", bytes([0, 12]) + mixed)
    write(lists, "unit16", bytes([0, 6]) + patched(patched(two, 0, 2), 4, 4)[:20] + two[20:])
    write(lists, "link_past_end", bytes([0, 8]) + patched(mixed, 20 + 4, 0x1000))
    write(lists, "tag_7fffffff", bytes([0, 8]) + patched(mixed, 20 + 32, 0x7FFFFFFF))
    write(lists, "free_list_loop", bytes([0, 8]) + patched(mixed, 20 + 96 + 4, 96))

    buddies = os.path.join(HERE, "corpus", "buddy_file")
    good = buddy_file()
    write(buddies, "one_page", bytes([0, 6]) + good)
    write(buddies, "new", bytes([0, 3]) + struct.pack("<IIIIIII", 0xAAAAAAAA, 0, 0, 0, 0, 0, 0))
    write(buddies, "trailer_overwritten", bytes([0, 2]) + patched(good, 32 + 4096, 0))
    write(buddies, "chain_loop", bytes([0, 2]) + patched(good, 32 + 4096 + 8 + 8 * 29, 29))

    ids = os.path.join(HERE, "corpus", "id_list")
    write(ids, "lists", struct.pack("<i3i", 3, 9, 2, 5) + struct.pack("<i", 0) + struct.pack("<i2i", 2, 7, 7))
    write(ids, "negative", struct.pack("<ii", -4, 1))
    write(ids, "huge", struct.pack("<ii", 0x7FFFFFFF, 1))

    queries = os.path.join(HERE, "corpus", "query")
    seeds = {
        "field_query": b"name matches gdp* and freq = q",
        "mixed": b"type = series and not (start < 1990Q1 or [units] matches \"dollar* or euro\") obs >= 12",
        "custom_attribute": b"Region = \"Europe\" or region <> europe",
        "run_and_not": b"x or not y z and not not w",
        "six_pending": b"a and (b and (c and (d and (e and f))))",
        "seven_pending": b"a and (b and (c and (d and (e and (f and g)))))",
        "deep_parentheses": b"(" * 10000 + b"a",
        "unclosed_quote": b"name = \"gdp and freq = q",
        "unclosed_bracket": b"[name = x",
        "long_word": b"name matches " + b"g" * 5000,
        "operand_run": b"w " * 2000,
        "paren_constant": b"(obs = 1 and (name = ) or obs = 2)) or obs = 5",
        "field_list": b"name, [freq],, description, region",
        "assignments": b"format = abc, obs = 12, name = \"gross domestic\"",
        "symbols": b"a == b => c =< d <> e , \x01 \xff",
    }
    for name, data in seeds.items():
        write(queries, name, data)

    for name, data in http_response_seeds().items():
        write(os.path.join(HERE, "corpus", "http_response"), name, data)
    for name, data in alias_file_seeds().items():
        write(os.path.join(HERE, "corpus", "alias_file"), name, data)


def http_response_seeds():
    ok = (
        b"HTTP/1.0 200 OK\r\nContent-Type:  text/html\r\nX: a\r\n b\r\nx-dup: 1\r\nX-Dup : 2\r\n\r\n"
        b"line one\r\nline two\nend"
    )
    return {
        "ok": ok,
        "http11_lf_only": b"HTTP/1.1 200 OK\nServer: x\n\nbody\n",
        "not_found": b"HTTP/1.0 404 Not Found\r\n\r\n",
        "no_reason": b"HTTP/1.0 200\r\n\r\n",
        "icy": b"ICY 200 OK\r\n\r\n",
        "no_colon": b"HTTP/1.0 200 OK\r\nno colon\r\n\r\n",
        "colon_first": b"HTTP/1.0 200 OK\r\n: v\r\n\r\n",
        "truncated": b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n",
        "long_line": b"HTTP/1.0 200 OK\r\nX-Long: " + b"a" * 9000 + b"\r\n\r\n",
        "many_fields": b"HTTP/1.0 200 OK\r\n" + b"".join(b"F%d: v\r\n" % i for i in range(300)) + b"\r\n",
        "cr_at_255": b"HTTP/1.0 200 OK\r\n\r\n" + b"x" * (255 - 19) + b"\r\nnext\r\n",
        "code_text": b"HTTP/1.0 2x0 OK\r\n\r\n",
    }


def alias_file_seeds():
    # A flag byte (sorted or not), the section name and its NUL, then the
    # file's bytes.
    def seed(flag, section, text):
        return bytes([flag]) + section + b"\0" + text

    return {
        "sections": seed(1, b"sales", b"; comment\r\n[other]\r\na=b\r\n[ SALES ]\r\n  x = y  \r\nleft=right more\r\n"),
        "pairs_only": seed(0, b"s", b"a=b\nc=d\re=f\r\n"),
        "long_names": seed(1, b"s", b"[s]\n" + b"n" * 16 + b"=" + b"m" * 17 + b"\n" + b"p" * 40 + b"=q\n"),
        "conflict": seed(0, b"s", b"[s]\na=b\na=c\n"),
        "bad_line": seed(0, b"s", b"[s]\ntwo names\n"),
        "duplicate_sections": seed(0, b"S", b"[s]\na=b\n[S]\nc=d\n[t]\ne=f"),
        "bracketed_name": seed(0, b" [s] ", b"[[s]]\na=b\n"),
        "line_break_section": seed(0, b"s\r\n[t", b"[t]\na=b\n"),
    }


if __name__ == "__main__":
    main()
