#!/usr/bin/env python3
"""Writes the seeds of the xlsx parts target into corpus/xlsx_parts: the
first byte picks the part of the target's package that the rest replaces;
each seed is that part as the target writes it, or a damaged form."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SML = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
DECL = '<?xml version="1.0" encoding="UTF-8"?>'
SEEDS = {
    "sheet": (0, '<worksheet xmlns="%s"><dimension ref="A1:C3"/><sheetData><row r="1" spans="1:3">'
                 '<c r="A1" t="s"><v>1</v></c><c r="B1" s="1"><v>45000.5</v></c></row><row r="2"/>'
                 '<row r="3"><c r="C3" t="inlineStr"><is><t>x</t></is></c></row></sheetData></worksheet>' % SML),
    "sheet_bad_numbers": (0, '<worksheet xmlns="%s"><dimension ref="A1:C3"/><sheetData><row r="0">'
                             '<c r="A1" t="s" s="99"><v>7</v></c></row></sheetData></worksheet>' % SML),
    "strings": (1, '<sst xmlns="%s" uniqueCount="4000000000"><si><t>a</t></si><si><r><t>b</t></r>'
                   '<rPh><t>p</t></rPh></si><si><t/></si></sst>' % SML),
    "styles": (2, '<styleSheet xmlns="%s"><numFmts><numFmt numFmtId="164" formatCode="[$-409]mmm-yy"/>'
                  '</numFmts><cellStyleXfs><xf numFmtId="14"/></cellStyleXfs><cellXfs>'
                  '<xf numFmtId="0" xfId="0"/><xf numFmtId="164" xfId="0" applyNumberFormat="1"/>'
                  '</cellXfs></styleSheet>' % SML),
    "workbook": (3, '<workbook xmlns="%s" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/'
                    'relationships"><workbookPr date1904="1"/><bookViews><workbookView activeTab="7"/>'
                    '</bookViews><sheets><sheet name="Two" r:id="rId2"/></sheets><definedNames>'
                    '<definedName name="N">Two!$B$2</definedName></definedNames></workbook>' % SML),
    "doctype": (5, '<!DOCTYPE Types [<!ENTITY e SYSTEM "file:///etc/hostname">]><Types>&e;</Types>'),
}


def main():
    out = os.path.join(HERE, "corpus", "xlsx_parts")
    os.makedirs(out, exist_ok=True)
    for name, (part, text) in SEEDS.items():
        body = text if text.startswith("<!DOCTYPE") else DECL + text
        with open(os.path.join(out, name), "wb") as f:
            f.write(bytes([part]) + body.encode("utf-8"))


if __name__ == "__main__":
    main()
