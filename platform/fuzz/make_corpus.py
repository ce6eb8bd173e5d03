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
