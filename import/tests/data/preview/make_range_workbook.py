#!/usr/bin/env python3
"""Writes two_sheets_one_name.xlsx beside this script: a workbook of two
worksheets, "First" and "Second", each holding the numbers r*10 + c in
A1:F40 (r the row, c the column, from 1), and one defined name "Block" over
First!$A$1:$B$2. The XML is written out by hand; a fixed stamp keeps the
bytes the same on every run."""
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'


def sheet():
    rows = []
    for r in range(1, 41):
        cells = "".join('<c r="%s%d"><v>%d</v></c>' % ("ABCDEF"[c - 1], r, r * 10 + c) for c in range(1, 7))
        rows.append('<row r="%d">%s</row>' % (r, cells))
    return DECL + '<worksheet xmlns="%s"><dimension ref="A1:F40"/><sheetData>%s</sheetData></worksheet>' % (
        MAIN, "".join(rows))


def rels(entries):
    items = "".join('<Relationship Id="%s" Type="%s/%s" Target="%s"/>' % e for e in entries)
    return DECL + '<Relationships xmlns="%s">%s</Relationships>' % (PKG, items)


PARTS = {
    "[Content_Types].xml": DECL + (
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '<Override PartName="/xl/worksheets/sheet2.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '</Types>'),
    "_rels/.rels": rels([("rId1", REL, "officeDocument", "xl/workbook.xml")]),
    "xl/_rels/workbook.xml.rels": rels([("rId1", REL, "worksheet", "worksheets/sheet1.xml"),
                                        ("rId2", REL, "worksheet", "worksheets/sheet2.xml")]),
    "xl/workbook.xml": DECL + (
        '<workbook xmlns="%s" xmlns:r="%s"><workbookPr/><bookViews><workbookView/></bookViews>'
        '<sheets><sheet name="First" sheetId="1" r:id="rId1"/><sheet name="Second" sheetId="2" r:id="rId2"/>'
        '</sheets><definedNames><definedName name="Block">First!$A$1:$B$2</definedName></definedNames>'
        '</workbook>' % (MAIN, REL)),
    "xl/worksheets/sheet1.xml": sheet(),
    "xl/worksheets/sheet2.xml": sheet(),
}

with zipfile.ZipFile(os.path.join(HERE, "two_sheets_one_name.xlsx"), "w") as z:
    for part, text in PARTS.items():
        z.writestr(zipfile.ZipInfo(part, (2024, 1, 1, 0, 0, 0)), text, zipfile.ZIP_DEFLATED)
