#!/usr/bin/env python3
"""Writes the seed inputs of the platform layer's fuzz targets into
corpus/<target>/, in the layout each target reads: texts ended by a NUL
byte, actions as single bytes. It rewrites the seed files and leaves any
other corpus files (ones the fuzzer found) in place.
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))


def text(s):
    return s.encode("latin-1") + b"\0"


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as out:
        out.write(data)


# ini_file: the file, then steps of an action (0 read, 1 set, 2 remove),
# section, key and, for a set, the value.
READ, SET, REMOVE = 0, 1, 2


def ini(name, contents, *steps):
    data = text(contents)
    for step in steps:
        data += bytes([step[0]]) + b"".join(text(part) for part in step[1:])
    write("ini_file", name, data)


ini("comments-and-blanks", "; by hand\r\n[Paths]\r\nData = /home/x/data \r\n\r\n[Other]\nkeep=1\n",
    (READ, "paths", "DATA"), (SET, "Paths", "Temp", "/tmp"), (REMOVE, "Paths", "data"), (SET, "New", "x", "y"))
ini("trimmed-names", "", (SET, " Section ", "\tKey ", " value "), (READ, " Section ", "\tKey "),
    (REMOVE, "  SECTION", "key"))
ini("repeated-keys", "[A]\nx=1\nx=2\n\n\n[B]\ny=1\n", (REMOVE, "A", "x"), (READ, "A", "x"), (REMOVE, "A", "x"),
    (SET, "A", "z", "3"))
ini("repeated-sections", "[A]\n[a]\nk=1\n[A]\nk=2\n", (READ, "a", "k"), (SET, "A", "k", "3"))
ini("refused-names", "[S]\n", (SET, "S]", "k", "v"), (SET, "S", "a=b", "v"), (SET, "S", ";k", "v"),
    (SET, "S", "[k", "v"), (SET, "", "k", "v"))
ini("odd-lines", "no section=1\n[ spaced ]\n  = empty key\n#x=1\n[unclosed\nk=v=w\n", (READ, "spaced", ""),
    (READ, "unclosed", "k"), (SET, "spaced", "k", "v=w"))


# Web answers: a header block, an empty line and a body (gzip or XML).
import gzip  # noqa: E402

write("http_answer", "xml-answer",
      b"HTTP/1.1 200 OK\r\nContent-Length: 60\r\n\r\n"
      b"<?xml version=\"1.0\"?><seriess count=\"1\" limit=\"1000\"><series id=\"A\"/></seriess>")
write("http_answer", "gzip-members",
      b"HTTP/1.1 200 OK\r\n\r\n" + gzip.compress(b"<a>one</a>", mtime=0) + gzip.compress(b"two", mtime=0) + b"tail")
write("http_answer", "proxy-challenge",
      b"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: NTLM\r\n"
      b"Proxy-Authenticate: Basic realm=x\r\nContent-Length: 4294967296\r\n\r\n")
write("http_answer", "soap-status",
      b"<soap:Envelope xmlns:soap=\"urn:s\"><soap:Body><RequestRecordResult><StatusType>Connected</StatusType>"
      b"<Fields><Field><Name>P</Name><ArrayValue><anyType>1.5</anyType><anyType>NaN</anyType></ArrayValue>"
      b"</Field></Fields></RequestRecordResult></soap:Body></soap:Envelope>")
write("http_answer", "ds-error",
      b"<ds:Responses xmlns:ds=\"a\" xmlns:tf=\"b\" xmlns:xsi=\"c\"><ds:Response xsi:type=\"ds:ErrorResponse\">"
      b"<tf:Number>4114</tf:Number><tf:Description>x; y</tf:Description></ds:Response></ds:Responses>")
write("http_answer", "entity-bomb",
      b"<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY b \"bbbbbbbb\"><!ENTITY c \"&b;&b;&b;&b;&b;\">]><a>&c;&c;</a>")

# drag_record: the 16-byte record ("TXDG", process id, token), a short one
# and one without the mark.
write("drag_record", "well-formed", b"TXDG" + (4321).to_bytes(4, "little") + (77).to_bytes(8, "little"))
write("drag_record", "short", b"TXDG\x01\x00\x00\x00")
write("drag_record", "no-mark", b"TXDH" + bytes(12))

# xml_file: a worksheet part, a relationships part, and a part with a
# document type that the reader refuses.
write("xml_file", "worksheet",
      b"<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"urn:m\"><dimension ref=\"A1:B2\"/>"
      b"<sheetData><row r=\"1\" spans=\"1:2\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\">"
      b"<is><t>x</t></is></c></row></sheetData></worksheet>")
write("xml_file", "relationships",
      b"<?xml version=\"1.0\"?><Relationships xmlns=\"urn:r\"><Relationship Id=\"rId1\" Type=\"urn:t\" "
      b"Target=\"worksheets/sheet1.xml\"/></Relationships>")
write("xml_file", "doctype",
      b"<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><r>&e;</r>")


# com_frame: frames of the object layer's wire, one after another: a 32-bit
# length, a kind byte and its fields (little-endian).
import struct


def frame(kind, body):
    return struct.pack("<I", len(body) + 1) + bytes([kind]) + body


def wide(s):
    return struct.pack("<I", len(s)) + s.encode("utf-16-le")


IID_DISPATCH = bytes.fromhex("0004020000000000c000000000000046")
HELLO, QUERY, ADDREF, RELEASE, NAMES, INVOKE = 1, 2, 3, 4, 5, 6


def invoke(arguments):
    body = struct.pack("<IQi", 7, 1, 2) + IID_DISPATCH + struct.pack("<IHI", 0, 1, len(arguments))
    for by_ref, value in arguments:
        body += bytes([by_ref]) + value
    return frame(INVOKE, body)


R8 = struct.pack("<Hd", 5, 2.5)
BSTR = struct.pack("<H", 8) + wide("text")
GRID = struct.pack("<HB", 0x200C, 2) + struct.pack("<IiIi", 2, 0, 2, 1) + \
    struct.pack("<Hi", 3, 1) + struct.pack("<H", 1) + BSTR + struct.pack("<HH", 11, 0xFFFF)
write("com_frame", "hello-and-calls",
      frame(HELLO, struct.pack("<I", 1)) + frame(ADDREF, struct.pack("<IQ", 1, 1)) +
      frame(NAMES, struct.pack("<IQ", 2, 1) + IID_DISPATCH + struct.pack("<II", 0, 2) + wide("Run") + wide("Show")) +
      frame(QUERY, struct.pack("<IQ", 3, 1) + IID_DISPATCH) + frame(RELEASE, struct.pack("<Q", 1)))
write("com_frame", "invoke-kinds", invoke([(0, R8), (0, BSTR), (1, struct.pack("<H", 0)), (0, GRID)]))
write("com_frame", "array-count-too-large",
      invoke([(0, struct.pack("<HB", 0x2005, 2) + struct.pack("<IiIi", 0xFFFFFFFF, 0, 0xFFFFFFFF, 0))]))
write("com_frame", "oversized-length", struct.pack("<I", 0xFFFFFFFF) + b"\x06")

# running_object_entry: the text of a table entry.
write("running_object_entry", "well-formed",
      b"name=!Tamrix7.Application:4242\npid=4242\nsocket=/run/user/1000/tamrix-com/exporter-4242.sock\nobject=1\n")
write("running_object_entry", "leading-zero", b"name=!x\npid=042\nsocket=/s\nobject=1\n")
write("running_object_entry", "short", b"name=!x\npid=1\n")
