#!/usr/bin/env python3
"""Writes the workbook fixtures that other programs' BIFF writers made.

One table of cells (numbers, dates with times of day, booleans, errors,
texts with characters outside Latin-1, and shared strings long enough to
run across CONTINUE records in 8-bit and 16-bit form) goes through three
independent writers:

  python3-xlwt          BIFF8 in a compound file, 1900 and 1904 dates
  libreoffice --headless  BIFF8 from a flat OpenDocument text written here,
                        with defined names; 1900 and 1904 dates (it
                        writes no BIFF5)
  ssconvert (gnumeric)  BIFF8 and BIFF5 from the OpenDocument file that
                        LibreOffice made of the same text

The readers' tests compare every cell with what python3-xlrd reads from the
same files, so the writers' choices (RK or NUMBER, LABEL or LABELSST, where
CONTINUE splits a string) need not be known here. Run once, from anywhere,
with those three installed (Debian: python3-xlwt, libreoffice-calc-nogui,
gnumeric); it rewrites the files beside it.
"""

import datetime
import os
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))

HEADERS = ["id", "value", "when", "flag", "note"]
# Rows of the "Data" sheet: a number, a date and time, a boolean, a text.
ROWS = [
    (1, 3.0, datetime.datetime(2000, 1, 1), True, "plain"),
    (2, 0.01, datetime.datetime(1999, 12, 31, 12, 0), False, "caf\u00e9 \u20ac5"),
    (3, 12345.67, datetime.datetime(1904, 1, 2), True, "\u0160ome \u0153uvre"),
    (4, -2.5, datetime.datetime(2024, 2, 29, 6, 30), False, "\u03b1\u03b2\u03b3 \u4e2d\u6587"),
    (5, 1e300, datetime.datetime(1950, 6, 15), True, "x" * 200),
    (6, 1e-300, datetime.datetime(1905, 3, 1), False, "tab\there"),
    (7, 600000000.0, datetime.datetime(2100, 12, 31, 23, 59, 59), True, "\"quoted\""),
    (8, 2147483648.0, datetime.datetime(1987, 10, 19), False, "last"),
]
# Error cells of the "Errors" sheet: the OpenDocument formula that gives the
# error and its number (given to xlwt as a number: its table of names gives
# "#VALUE!" the number of "#NUM!").
ERRORS = [
    ("of:=1/0", 7),
    ("of:=NA()", 42),
    ("of:=SQRT(-1)", 36),
    ("of:=\"a\"+1", 15),
]
# Shared strings of the "Long" sheet: with more than 8224 bytes of strings
# the writers must continue the SST record, and splitting inside strings of
# 16-bit characters is what the reader must join again.
LONG = [("abcdefghij" * 150), ("\u20ac\u0160\u00e9\u03a9" * 375), ("0123456789" * 190),
        ("\u00fc" * 1000 + "\u0152" * 999), ("klmnopqrst" * 199), ("\u017d\u2030" * 750)]


def xlwt_workbook(path, dates_1904):
    book = xlwt.Workbook(encoding="utf-8")
    book.dates_1904 = dates_1904
    date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss")
    data = book.add_sheet("Data")
    for c, h in enumerate(HEADERS):
        data.write(0, c, h)
    for r, row in enumerate(ROWS, start=1):
        data.write(r, 0, row[0])
        data.write(r, 1, row[1])
        if dates_1904 or row[2].year >= 1901:
            data.write(r, 2, row[2], date_style)
        data.write(r, 3, row[3])
        data.write(r, 4, row[4])
    errors = book.add_sheet("Errors")
    for r, (_, number) in enumerate(ERRORS):
        errors.row(r).set_cell_error(0, number)
    long_sheet = book.add_sheet("Long")
    for r, text in enumerate(LONG):
        long_sheet.write(r, 0, text)
    book.add_sheet("Empty")
    book.active_sheet = 1
    book.save(path)


def cell(value_type, content="", attrs=""):
    return "<table:table-cell office:value-type=\"%s\"%s>%s</table:table-cell>" % (value_type, attrs, content)


def text_cell(text):
    return cell("string", "<text:p>%s</text:p>" % escape(text).replace("\t", "<text:tab/>"))


def fods(null_date):
    rows = ["<table:table-row>" + "".join(text_cell(h) for h in HEADERS) + "</table:table-row>"]
    for row in ROWS:
        when = cell("date", attrs=" table:style-name=\"ce1\" office:date-value=\"%s\"" % row[2].isoformat())
        rows.append("<table:table-row>" + cell("float", attrs=" office:value=\"%d\"" % row[0]) +
                    cell("float", attrs=" office:value=\"%r\"" % row[1]) + when +
                    cell("boolean", attrs=" office:boolean-value=\"%s\"" % str(row[3]).lower()) +
                    text_cell(row[4]) + "</table:table-row>")
    errors = ["<table:table-row><table:table-cell table:formula=\"%s\"/></table:table-row>" % escape(f, {"\"": "&quot;"})
              for f, _ in ERRORS]
    long_rows = ["<table:table-row>%s</table:table-row>" % text_cell(t) for t in LONG]

    def table(name, body):
        return "<table:table table:name=\"%s\">%s</table:table>" % (name, "".join(body))

    return """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:date-style style:name="N1"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/><number:text> </number:text><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/></number:date-style>
<style:style style:name="ce1" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N1"/>
</office:automatic-styles>
<office:body><office:spreadsheet>
<table:calculation-settings><table:null-date table:date-value="%s"/></table:calculation-settings>
%s%s%s%s
<table:named-expressions>
<table:named-range table:name="Block" table:base-cell-address="$Data.$A$1" table:cell-range-address="$Data.$A$1:.$E$9"/>
<table:named-range table:name="OneCell" table:base-cell-address="$Data.$A$1" table:cell-range-address="$Data.$C$4"/>
<table:named-range table:name="Texts" table:base-cell-address="$Data.$A$1" table:cell-range-address="$Long.$A$1:.$A$6"/>
</table:named-expressions>
</office:spreadsheet></office:body></office:document>
""" % (null_date, table("Data", rows), table("Errors", errors), table("Long", long_rows),
       table("Empty", ["<table:table-row><table:table-cell/></table:table-row>"]))


def run(args, cwd):
    subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def libreoffice(source, filter_name, target, work):
    out = os.path.join(work, "out")
    os.makedirs(out, exist_ok=True)
    run(["libreoffice", "-env:UserInstallation=file://" + os.path.join(work, "profile"), "--headless",
         "--convert-to", filter_name, "--outdir", out, source], work)
    produced = os.path.join(out, os.path.splitext(os.path.basename(source))[0] + "." + filter_name.split(":")[0])
    shutil.move(produced, target)


def main():
    xlwt_workbook(os.path.join(HERE, "xlwt_biff8_1900.xls"), False)
    xlwt_workbook(os.path.join(HERE, "xlwt_biff8_1904.xls"), True)
    with tempfile.TemporaryDirectory() as work:
        for null_date, suffix in (("1899-12-30", ""), ("1904-01-01", "_1904")):
            source = os.path.join(work, "writers%s.fods" % suffix)
            with open(source, "w", encoding="utf-8") as f:
                f.write(fods(null_date))
            libreoffice(source, "xls:MS Excel 97", os.path.join(HERE, "libreoffice_biff8%s.xls" % suffix), work)
            if suffix:
                continue
            ods = os.path.join(work, "writers.ods")
            libreoffice(source, "ods", ods, work)
            for export, name in (("excel_biff8", "gnumeric_biff8.xls"), ("excel_biff7", "gnumeric_biff5.xls")):
                run(["ssconvert", "--export-type=Gnumeric_Excel:" + export, ods, os.path.join(HERE, name)], work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
