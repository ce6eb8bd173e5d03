#!/usr/bin/env python3
"""Reads the output filters' files back with readers that share no code with
them, for the output filter tests.

Usage: read_back.py csv|html|rtf INPUT OUTPUT

csv   Python's csv module reads the file (Windows-1252).
html  html.parser takes the text of every table cell, character references
      converted as a browser converts them.
      For both, OUTPUT holds one line per field or cell, "f" and the
      hexadecimal digits of its UTF-8 bytes, and an empty line after each row.
rtf   A small RTF reader of this script: groups, control words and symbols,
      \\'hh bytes of Windows-1252, \\uN characters (UTF-16 units, signed; the
      one character after each is its stand-in and is dropped); the font, colour and picture tables are
      passed over; \\par, \\line and \\row end lines and \\cell ends a cell
      with a TAB. OUTPUT's first line is "groups N", the number of
      top-level groups; the plain text (UTF-8) follows.
rtfcolours  The same reader, which also keeps the colour table: OUTPUT holds
      one line per paragraph, the RRGGBB hexadecimal digits of the colour
      in force where the paragraph's text starts (000000 for the automatic
      colour), a TAB and the paragraph's text.
"""
import csv
import html.parser
import re
import struct
import sys


def write_rows(rows, path):
    with open(path, "w", encoding="ascii") as out:
        for row in rows:
            for field in row:
                out.write("f" + field.encode("utf-8").hex() + "\n")
            out.write("\n")


def read_csv(path):
    with open(path, newline="", encoding="cp1252") as f:
        return [row for row in csv.reader(f)]


class CellText(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows = []
        self.cell = None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag == "td":
            self.cell = []

    def handle_endtag(self, tag):
        if tag == "td" and self.cell is not None:
            self.rows[-1].append("".join(self.cell))
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell.append(data)


def read_html(path):
    with open(path, encoding="ascii") as f:
        parser = CellText()
        parser.feed(f.read())
        parser.close()
        return parser.rows


def byte_char(value):
    try:
        return bytes([value]).decode("cp1252")
    except UnicodeDecodeError:
        return chr(value)


SKIPPED = {b"fonttbl", b"colortbl", b"pict", b"stylesheet", b"info"}
WORD = re.compile(rb"\\([a-zA-Z]+)(-?[0-9]+)? ?")


COLOUR = re.compile(rb"\\red([0-9]+)\\green([0-9]+)\\blue([0-9]+);")


def colour_table(data):
    """The colours of the first colour table, index 0 the automatic one."""
    start = data.find(b"{\\colortbl")
    if start < 0:
        return ["000000"]
    end = data.find(b"}", start)
    body = data[start + len(b"{\\colortbl"):end]
    table = ["000000"] if body.lstrip().startswith(b";") else []
    for m in COLOUR.finditer(body):
        table.append("%02X%02X%02X" % tuple(int(v) for v in m.groups()))
    return table


def read_rtf(path, colours=None):
    data = open(path, "rb").read()
    table = colour_table(data)
    current = "000000"
    paragraph_colour = None
    out, stack = [], []
    skip = False
    units = []
    groups = 0
    i = 0
    while i < len(data):
        c = data[i:i + 1]
        if c == b"{":
            if not stack:
                groups += 1
            stack.append(skip)
            i += 1
        elif c == b"}":
            if not stack:
                raise ValueError("a closing brace without its group at %d" % i)
            skip = stack.pop()
            i += 1
        elif c == b"\\":
            symbol = data[i + 1:i + 2]
            if symbol in (b"\\", b"{", b"}"):
                if not skip:
                    out.append(symbol.decode("ascii"))
                i += 2
            elif symbol == b"~":
                if not skip:
                    out.append("\u00a0")
                i += 2
            elif symbol == b"'":
                if not skip:
                    out.append(byte_char(int(data[i + 2:i + 4], 16)))
                i += 4
            elif symbol == b"*":
                skip = True
                i += 2
            else:
                m = WORD.match(data, i)
                if m is None:
                    i += 2
                    continue
                word = m.group(1)
                i = m.end()
                if word == b"u" and m.group(2) is not None:
                    if not skip:
                        units.append(int(m.group(2)) & 0xFFFF)
                        if not 0xD800 <= units[0] < 0xDC00 or len(units) == 2:
                            out.append(struct.pack("<%dH" % len(units), *units).decode("utf-16-le"))
                            units.clear()
                    # The stand-in: one character, a \\'hh byte counting as one.
                    i += 4 if data[i:i + 2] == b"\\'" else 1
                    continue
                if word in SKIPPED:
                    skip = True
                elif not skip:
                    if word == b"cf" and m.group(2) is not None:
                        index = int(m.group(2))
                        current = table[index] if index < len(table) else "??????"
                    if word in (b"par", b"line", b"row"):
                        out.append("\n")
                        if colours is not None:
                            colours.append(paragraph_colour or current)
                        paragraph_colour = None
                    elif word == b"cell":
                        out.append("\t")
        elif c in (b"\r", b"\n", b"\0"):
            i += 1
        else:
            if not skip:
                out.append(byte_char(data[i]))
                if paragraph_colour is None and data[i:i + 1] != b" ":
                    paragraph_colour = current
            i += 1
    if stack:
        raise ValueError("%d groups left open" % len(stack))
    return groups, "".join(out)


def main():
    kind, source, target = sys.argv[1:4]
    if kind == "csv":
        write_rows(read_csv(source), target)
    elif kind == "html":
        write_rows(read_html(source), target)
    elif kind == "rtf":
        groups, text = read_rtf(source)
        with open(target, "w", encoding="utf-8", newline="") as out:
            out.write("groups %d\n" % groups)
            out.write(text)
    elif kind == "rtfcolours":
        colours = []
        _, text = read_rtf(source, colours)
        with open(target, "w", encoding="utf-8", newline="") as out:
            for colour, line in zip(colours, text.split("\n")):
                out.write(colour + "\t" + line + "\n")
    else:
        raise SystemExit("unknown kind " + kind)


if __name__ == "__main__":
    main()
