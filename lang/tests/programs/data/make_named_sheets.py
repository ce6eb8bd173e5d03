#!/usr/bin/env python3
"""Writes named_sheets.xlsx beside this script: a workbook of two sheets,
"Données" and "Страница", each holding a header "v" over the number 7
(prg_text_utf8.prg opens the first by its name). The XML is written out by
hand, with a fixed time stamp, so that the file is the same bytes on every
run."""
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
SHEETS = ["Donn\u00e9es", "\u0421\u0442\u0440\u0430\u043d\u0438\u0446\u0430"]


def relationships(entries):
    body = "".join('<Relationship Id="%s" Type="%s/%s" Target="%s"/>' % e for e in entries)
    return DECL + '<Relationships xmlns="%s">%s</Relationships>' % (PKG, body)


SHEET = (DECL + '<worksheet xmlns="%s"><dimension ref="A1:A2"/><sheetData>'
         '<row r="1"><c r="A1" t="inlineStr"><is><t>v</t></is></c></row>'
         '<row r="2"><c r="A2"><v>7</v></c></row></sheetData></worksheet>' % MAIN)
parts = {
    "[Content_Types].xml": DECL + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>',
    "_rels/.rels": relationships([("rId1", REL, "officeDocument", "xl/workbook.xml")]),
    "xl/_rels/workbook.xml.rels": relationships(
        [("rId%d" % (i + 1), REL, "worksheet", "worksheets/sheet%d.xml" % (i + 1)) for i in range(len(SHEETS))]),
    "xl/workbook.xml": DECL + '<workbook xmlns="%s" xmlns:r="%s"><workbookPr/><bookViews><workbookView/>'
    '</bookViews><sheets>%s</sheets></workbook>'
    % (MAIN, REL, "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (n, i + 1, i + 1)
                          for i, n in enumerate(SHEETS))),
}
for i in range(len(SHEETS)):
    parts["xl/worksheets/sheet%d.xml" % (i + 1)] = SHEET
with zipfile.ZipFile(os.path.join(HERE, "named_sheets.xlsx"), "w") as z:
    for part, text in parts.items():
        z.writestr(zipfile.ZipInfo(part, (2024, 1, 1, 0, 0, 0)), text.encode("utf-8"), zipfile.ZIP_DEFLATED)
