#!/usr/bin/env python3
"""Reads the files save_texts_of_both_forms_in_one_form.prg wrote, with
other programs' readers, and checks that each is in one form and holds the
texts as saved.

Two pages were written by every writer: "cp", whose texts Windows-1252
holds (Café, plain, naïve), and "mixed" (Café, Москва, 東京). A file of a
format that states no encoding must be in one form throughout: text, CSV
and transport files the code page's bytes for "cp" (never UTF-8, so that
the files of the code page are what they always were) and UTF-8 for
"mixed"; Stata files Windows-1252 for both, "?" standing for each
character the code page lacks. The Excel workbooks store UTF-16, read here
by xlrd, and hold the code page's texts with the same "?".

usage: check_one_form.py (in the folder of the files)
Exit status 1 with a message on a mismatch; 0 with a message when a reader
is not installed."""

import csv
import io
import sys

try:
    import pandas
    import xlrd
except ImportError as missing:
    print(f"skipped: the reader {missing.name} is not installed")
    sys.exit(0)

CP = ["Café", "plain", "naïve"]
MIXED = ["Café", "Москва", "東京"]
LOST = ["Café", "??????", "??"]
LABEL = {"cp": "Café", "mixed": "Город – Café"}
LOST_LABEL = "????? – Café"
MAP = {"cp": {0: "zéro", 1: "one"}, "mixed": {0: "zéro", 1: "один"}}
LOST_MAP = {0: "zéro", 1: "????"}

failures = []


def check(name, what, got, wanted):
    if got != wanted:
        failures.append(f"{name}: {what} {got!r}, not {wanted!r}")


def is_utf8(data):
    try:
        data.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


def text_of(name, form):
    """The file's text in its one form: UTF-8 throughout for the mixed
    page, the code page's bytes (and so not UTF-8) for the other."""
    data = open(name, "rb").read()
    if form == "mixed":
        if not is_utf8(data):
            failures.append(f"{name}: not UTF-8 throughout")
            return data.decode("utf-8", "replace"), "utf-8"
        return data.decode("utf-8"), "utf-8"
    if is_utf8(data):
        failures.append(f"{name}: UTF-8 where the code page holds every text")
    return data.decode("cp1252"), "cp1252"


def check_text_file(name, form, sep):
    text, encoding = text_of(name, form)
    wanted = MIXED if form == "mixed" else CP
    frame = pandas.read_csv(name, sep=sep, encoding=encoding)
    frame.columns = [str(c).upper() for c in frame.columns]
    check(name, "pandas reads S as", list(frame["S"]), wanted)
    if "K" in frame.columns:
        # A mapped series goes out as its labels; a value the map does not
        # name as the series shows it.
        check(name, "pandas reads K as", [str(k) for k in frame["K"]], [MAP[form][0], MAP[form][1], "2"])
    rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=sep))
    column = [c.upper() for c in rows[0]].index("S")
    check(name, "csv reads S as", [row[column] for row in rows[1:] if row], wanted)


def check_stata(name, form):
    # pandas reads the texts of these versions as Latin-1: the bytes given
    # back, read as Windows-1252, are the file's texts.
    def cp1252(text):
        return text.encode("latin-1").decode("cp1252")

    wanted = LOST if form == "mixed" else CP
    with pandas.io.stata.StataReader(name) as reader:
        frame = reader.read(convert_categoricals=False)
        labels = reader.variable_labels()
        maps = reader.value_labels()
    frame.columns = [str(c).upper() for c in frame.columns]
    check(name, "S", [cp1252(s) for s in frame["S"]], wanted)
    labels = {k.upper(): cp1252(v) for k, v in labels.items()}
    check(name, "the label of S", labels.get("S"), LOST_LABEL if form == "mixed" else LABEL[form])
    maps = {k.upper(): {value: cp1252(text) for value, text in v.items()} for k, v in maps.items()}
    check(name, "the value labels F", maps.get("F"), LOST_MAP if form == "mixed" else MAP[form])


def check_transport(name, form):
    # The transport file's bytes hold the texts in one form too.
    data = open(name, "rb").read()
    if form == "mixed" and "Москва".encode("utf-8") not in data:
        failures.append(f"{name}: no UTF-8 Москва")
    if (form == "mixed") != (b"Caf\xc3\xa9" in data):
        failures.append(f"{name}: Café in the wrong form")
    frame = pandas.read_sas(name, format="xport", encoding="utf-8" if form == "mixed" else "cp1252")
    frame.columns = [str(c).upper() for c in frame.columns]
    check(name, "S", [s.rstrip() for s in frame["S"]], MIXED if form == "mixed" else CP)


def check_workbook(name, form):
    sheet = xlrd.open_workbook(name).sheet_by_index(0)
    header = [str(c.value).upper() for c in sheet.row(0)]
    column = header.index("S")
    values = [sheet.cell_value(r, column) for r in range(1, sheet.nrows)]
    check(name, "S", values, LOST if form == "mixed" else CP)


def check_table(name, form):
    text, _ = text_of(name, form)
    lines = [line for line in text.splitlines() if line]
    wanted = MIXED if form == "mixed" else CP
    check(name, "the cells", lines[-3:], wanted)


for form in ("cp", "mixed"):
    check_text_file(f"{form}_page.csv", form, ",")
    check_text_file(f"{form}_page.txt", form, "\t")
    check_text_file(f"{form}_wf.csv", form, ",")
    check_text_file(f"{form}_write.csv", form, ",")
    check_text_file(f"{form}_write.txt", form, "\t")
    check_stata(f"{form}_113.dta", form)
    check_stata(f"{form}_114.dta", form)
    check_transport(f"{form}.xpt", form)
    check_workbook(f"{form}_page.xls", form)
    check_workbook(f"{form}_write.xls", form)
    check_table(f"{form}_table.csv", form)

if failures:
    sys.exit("\n".join(failures))
