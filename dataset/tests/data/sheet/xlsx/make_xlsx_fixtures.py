#!/usr/bin/env python3
"""Writes the xlsx fixtures beside this script: packages whose XML is
written out by hand, so that each shows exactly one layout (shared and
inline strings, built-in and custom date formats, the 1904 date system,
defined names, empty rows and columns, a chart sheet) or one fault.

The day numbers the tests expect are Python's date.toordinal() - 1 of the
dates written here (day 0 is 1 January of year 1)."""
import os
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
WORKBOOK_TYPE = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"
MACRO_TYPE = "application/vnd.ms-excel.sheet.macroEnabled.main+xml"


def content_types(main_type=WORKBOOK_TYPE, rels_default=True):
    rels = ('<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            if rels_default else "")
    return (DECL + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' + rels +
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" ContentType="%s"/></Types>' % main_type)


def relationships(entries):
    body = "".join('<Relationship Id="%s" Type="%s/%s" Target="%s"/>' % e for e in entries)
    return DECL + '<Relationships xmlns="%s">%s</Relationships>' % (PKG, body)


def workbook(sheets, names="", pr='<workbookPr/>', views='<bookViews><workbookView/></bookViews>'):
    listed = "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (n, i + 1, i + 1)
                     for i, n in enumerate(sheets))
    defined = "<definedNames>%s</definedNames>" % names if names else ""
    return (DECL + '<workbook xmlns="%s" xmlns:r="%s">%s%s<sheets>%s</sheets>%s</workbook>'
            % (MAIN, REL, pr, views, listed, defined))


def worksheet(dimension, rows, extra=""):
    head = '<dimension ref="%s"/>' % dimension if dimension else ""
    data = "<sheetData>%s</sheetData>" % rows if rows is not None else ""
    return DECL + '<worksheet xmlns="%s" xmlns:r="%s">%s%s%s</worksheet>' % (MAIN, REL, head, data, extra)


def shared_strings(items):
    body = "".join("<si>%s</si>" % i for i in items)
    return DECL + '<sst xmlns="%s" count="%d" uniqueCount="%d">%s</sst>' % (MAIN, len(items), len(items), body)


STYLES = (DECL + '<styleSheet xmlns="%s"><numFmts count="2">'
          '<numFmt numFmtId="164" formatCode="yyyy\\-mm\\-dd"/><numFmt numFmtId="165" formatCode="0.0%%"/>'
          '</numFmts><cellStyleXfs count="1"><xf numFmtId="0"/></cellStyleXfs><cellXfs count="5">'
          '<xf numFmtId="0" xfId="0"/>'                            # 0 general
          '<xf numFmtId="14" xfId="0" applyNumberFormat="1"/>'     # 1 built-in date
          '<xf numFmtId="164" xfId="0" applyNumberFormat="1"/>'    # 2 custom date
          '<xf numFmtId="165" xfId="0" applyNumberFormat="1"/>'    # 3 custom percent
          '<xf numFmtId="14" xfId="0"/>'                           # 4 date, applyNumberFormat left out
          '</cellXfs></styleSheet>' % MAIN)


def package(name, parts, main_type=WORKBOOK_TYPE):
    def put(z, part, text):
        # A fixed stamp keeps the fixtures the same bytes on every run.
        z.writestr(zipfile.ZipInfo(part, (2024, 1, 1, 0, 0, 0)), text, zipfile.ZIP_DEFLATED)
    with zipfile.ZipFile(os.path.join(HERE, name), "w") as z:
        if "[Content_Types].xml" not in parts:
            put(z, "[Content_Types].xml", content_types(main_type))
        if "_rels/.rels" not in parts:
            put(z, "_rels/.rels", relationships([("rId1", REL, "officeDocument", "xl/workbook.xml")]))
        for part, text in parts.items():
            if text is not None:
                put(z, part, text)


def book(sheets, sheet_parts, strings=None, names="", pr='<workbookPr/>',
         views='<bookViews><workbookView/></bookViews>', chart_at=None, absolute_targets=False):
    """Parts of a workbook; sheet i is xl/worksheets/sheet<i+1>.xml."""
    rels = []
    parts = {}
    for i, text in enumerate(sheet_parts):
        target = ("/xl/" if absolute_targets else "") + "worksheets/sheet%d.xml" % (i + 1)
        if chart_at == i:
            rels.append(("rId%d" % (i + 1), REL, "chartsheet", "chartsheets/sheet1.xml"))
            parts["xl/chartsheets/sheet1.xml"] = DECL + '<chartsheet xmlns="%s"/>' % MAIN
        else:
            rels.append(("rId%d" % (i + 1), REL, "worksheet", target))
            parts["xl/worksheets/sheet%d.xml" % (i + 1)] = text
    n = len(sheet_parts)
    rels.append(("rId%d" % (n + 1), REL, "styles", "styles.xml"))
    parts["xl/styles.xml"] = STYLES
    if strings is not None:
        rels.append(("rId%d" % (n + 2), REL, "sharedStrings", "sharedStrings.xml"))
        parts["xl/sharedStrings.xml"] = shared_strings(strings)
    parts["xl/_rels/workbook.xml.rels"] = relationships(rels)
    parts["xl/workbook.xml"] = workbook(sheets, names, pr, views)
    return parts


# Sheet "Data": a header row of shared strings, then numbers and dates in
# the three date styles; 15 March 2024 is serial 45366, 1 July 2021 44378.
DATA = worksheet("A1:D4",
                 '<row r="1" spans="1:4"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>'
                 '<c r="C1" t="s"><v>2</v></c><c r="D1" t="s"><v>3</v></c></row>'
                 '<row r="2" spans="1:4"><c r="A2" t="s"><v>4</v></c><c r="B2"><v>1.5</v></c>'
                 '<c r="C2" s="1"><v>45366</v></c><c r="D2" s="3"><v>0.25</v></c></row>'
                 '<row r="3" spans="1:4"><c r="A3" t="s"><v>5</v></c><c r="B3"><v>-2e3</v></c>'
                 '<c r="C3" s="2"><v>44378.5</v></c><c r="D3" s="4"><v>7</v></c></row>'
                 '<row r="4"><c r="A4" t="s"><v>6</v></c><c r="B4" s="1"/><c r="C4" s="2"></c></row>')
STRINGS = ["name", "price", "when", "share", "tea", "caf\u00e9", "<r><t>ab</t></r><r><t>cd</t></r>"]
STRINGS = ["<t>%s</t>" % s if not s.startswith("<") else s for s in STRINGS]
STRINGS[6] = "<r><t>ab</t></r><r><t xml:space=\"preserve\">cd </t></r><rPh sb=\"0\" eb=\"1\"><t>x</t></rPh>"

# Sheet "Mixed": inline strings, booleans, errors, a formula's text result,
# an empty row 2, an empty column B and a row without spans; the used range
# starts at B2... written as A1:D5.
MIXED = worksheet("A1:D5",
                  '<row r="1" spans="1:4"><c r="A1" t="inlineStr"><is><t>inline \u00fc</t></is></c>'
                  '<c r="C1" t="b"><v>1</v></c><c r="D1" t="e"><v>#DIV/0!</v></c></row>'
                  '<row r="3"><c r="A3" t="str"><f>A1</f><v>formula text</v></c><c r="C3" t="e"><v>#N/A</v></c>'
                  '<c r="D3"><v>42</v></c></row>'
                  '<row r="5" spans="1:4"><c r="D5"><v>5</v></c></row>')
EMPTY = worksheet("A1", None)

package("several_sheets.xlsx",
        book(["Data", "Mixed", "Chart", "Empty"], [DATA, MIXED, None, EMPTY], STRINGS,
             names='<definedName name="Prices">Data!$A$1:$B$3</definedName>'
                   '<definedName name="Constant">0.5</definedName>'
                   '<definedName name="Spaced">\'Mixed\'!$C$1:$D$3</definedName>',
             views='<bookViews><workbookView activeTab="1"/></bookViews>', chart_at=2))

# The 1904 date system: serial 1 is 2 January 1904.
package("dates_1904.xlsx",
        book(["Only"], [worksheet("A1:A2", '<row r="1" spans="1:1"><c r="A1" s="1"><v>1</v></c></row>'
                                  '<row r="2" spans="1:1"><c r="A2" s="1"><v>0</v></c></row>')],
             pr='<workbookPr date1904="true"/>'))
package("date1904_capitals.xlsx",
        book(["Only"], [worksheet("A1", '<row r="1"><c r="A1" s="1"><v>1</v></c></row>')],
             pr='<workbookPr date1904="TRUE"/>'))
package("macro_enabled.xlsm",
        book(["M"], [worksheet("B2", '<row r="2"><c r="B2"><v>3</v></c></row>')], absolute_targets=True),
        main_type=MACRO_TYPE)

# No dimension, as writers that stream their rows leave it: the used range
# is what the cells fill, B1:C3.
package("no_dimension.xlsx",
        book(["S"], [worksheet(None, '<row r="1"><c r="B1"><v>1</v></c></row>'
                                     '<row r="3"><c r="C3"><v>2.5</v></c></row>')]))

# Faults, each refused with its own error.
package("no_book_views.xlsx", book(["S"], [worksheet("A1", "")], views=""))
package("only_a_chart.xlsx", book(["C"], [None], chart_at=0))
package("name_on_missing_sheet.xlsx",
        book(["S"], [worksheet("A1", "")], names='<definedName name="N">Gone!$A$1</definedName>'))
package("row_number_beyond_sheet.xlsx",
        book(["S"], [worksheet("A1:A2", '<row r="1048577"><c r="A1"><v>1</v></c></row>')]))
package("shared_index_beyond_list.xlsx",
        book(["S"], [worksheet("A1", '<row r="1"><c r="A1" t="s"><v>5</v></c></row>')], ["<t>a</t>"]))
package("target_outside_package.xlsx",
        dict(book(["S"], [worksheet("A1", "")]),
             **{"xl/_rels/workbook.xml.rels": relationships([("rId1", REL, "worksheet", "../../../etc/passwd")])}))
package("rels_without_namespace.xlsx",
        {"_rels/.rels": DECL + '<Relationships><Relationship Id="rId1" Type="%s/officeDocument" '
                               'Target="xl/workbook.xml"/></Relationships>' % REL,
         **book(["S"], [worksheet("A1", "")])})
package("no_rels_default.xlsx",
        {"[Content_Types].xml": content_types(rels_default=False), **book(["S"], [worksheet("A1", "")])})
# A document type with an external entity: the parser must refuse it, read
# no file and open no connection.
package("external_entity.xlsx",
        dict(book(["S"], [worksheet("A1", "")]),
             **{"xl/workbook.xml": DECL + '<!DOCTYPE workbook [<!ENTITY x SYSTEM "file:///etc/hostname">'
                                          '<!ENTITY y SYSTEM "http://127.0.0.1:9/x">]>'
                                          '<workbook xmlns="%s"><workbookPr/>&x;&y;</workbook>' % MAIN}))

if __name__ == "__main__":
    sys.exit(0)
