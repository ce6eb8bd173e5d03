#!/usr/bin/python3
"""Writes the Stata, dBASE and SPSS fixtures of the transfer programs and,
read back by independent readers (pandas' read_stata, dbfread, pspp-convert
to CSV), the checks the programs include. Run by hand from this folder with
Debian's python3 (python3-pandas, python3-dbfread, pspp); the outputs are
committed."""

import datetime
import os
import subprocess

import pandas

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.dirname(HERE)


def number_text(v):
    return repr(float(v)) if float(v) != int(v) else str(int(v))


def checks(frame, names, at_of_row, out, what):
    """One IF per value: the series at the observation at_of_row(i) names
    (a number on an undated page, a date on a dated one) equals the value
    the reader gave."""
    lines = ["' " + what + ", as read back by an independent reader"]
    for name in names:
        for i, v in enumerate(frame[name]):
            at = at_of_row(i)
            series = name.lower()
            value = f'@elem({series}, "{at}")'
            shown = f"{series} at {at}"
            if isinstance(v, str):
                lines.append(f'if {value} <> "{v}" then')
                lines.append(f'  seterr "{shown} is [" + {value} + "], not {v}"')
            elif isinstance(v, (pandas.Timestamp, datetime.datetime)):
                lines.append(f'if @datestr({value}, "YYYY-MM-DD") <> "{v:%Y-%m-%d}" then')
                lines.append(f'  seterr "{shown} is " + @datestr({value}, "YYYY-MM-DD") + ", not {v:%Y-%m-%d}"')
            elif pandas.isna(v):
                lines.append(f'if not @isna({value}) then')
                lines.append(f'  seterr "{shown} should be NA"')
            else:
                lines.append(f'if @abs({value} - {number_text(v)}) > 1e-9 then')
                lines.append(f'  seterr "{shown} is " + @str({value}) + ", not {number_text(v)}"')
            lines.append("endif")
    with open(os.path.join(PROGRAMS, out), "w") as f:
        f.write("\n".join(lines) + "\n")


def stata():
    quarters = [datetime.datetime(2001 + q // 4, 1 + 3 * (q % 4), 1) for q in range(8)]
    df = pandas.DataFrame({
        "qdate": quarters,
        "gdp": [100.5, 101.25, None, 103.0, 104.75, 105.5, 106.0, 107.25],
        "x": pandas.Series([3, -1, 2, 5, -4, 1, 0, 6], dtype="int16"),
        "code": pandas.Series([1, 2, 3, 1, 2, 3, 1, 2], dtype="int8"),
        "region": ["north", "south", "", "east", "west", "north", "south", "east"],
    })
    df.to_stata(os.path.join(HERE, "quarterly.dta"), write_index=False, version=114,
                convert_dates={"qdate": "td"},
                variable_labels={"gdp": "Gross product", "x": "Signed change"},
                value_labels={"code": {1: "low", 2: "mid", 3: "high"}})
    back = pandas.read_stata(os.path.join(HERE, "quarterly.dta"), convert_categoricals=False)
    back["region"] = back["region"].fillna("")
    quarter = lambda i: f"{quarters[i].year}q{(quarters[i].month - 1) // 3 + 1}"
    checks(back, ["qdate", "gdp", "x", "code", "region"], quarter,
           "_quarterly_checks.prg", "quarterly.dta on a quarterly page")
    checks(back, ["gdp", "x", "code", "region"], quarter,
           "_quarterly_matched_checks.prg", "quarterly.dta matched by date")
    # The labels of the value-labelled column, as read_stata maps them.
    labelled = pandas.read_stata(os.path.join(HERE, "quarterly.dta"), convert_categoricals=True)
    frame = pandas.DataFrame({"codelabel": [str(v) for v in labelled["code"]]})
    checks(frame, ["codelabel"], quarter, "_quarterly_label_checks.prg",
           "the labels of quarterly.dta's code column")
    # The rows that @SELECTIF x(-1)>0 keeps: the lag is the previous row
    # of the table, none for the first.
    kept = back[back["x"].shift(1) > 0].reset_index(drop=True)
    checks(kept, ["x", "gdp"], lambda i: str(i + 1), "_selectif_checks.prg",
           "quarterly.dta rows where the previous x is positive")
    # With a lead and a lag of two: the first two rows lack their lags and
    # the last its lead, so none of them is kept.
    x = back["x"]
    window = back[(x.shift(-1) > x.shift(2)) & x.shift(2).notna() & x.shift(-1).notna()].reset_index(drop=True)
    checks(window, ["x"], lambda i: str(i + 1), "_selectif_window_checks.prg",
           "quarterly.dta rows where the next x exceeds the x two rows back")
    with open(os.path.join(PROGRAMS, "_selectif_count.prg"), "w") as f:
        f.write(f"!kept = {len(kept)}\n!windowkept = {len(window)}\n")


def dbase():
    """A dBASE III file written field by field (the format is simple enough
    to lay out by hand), read back by dbfread."""
    fields = [("NAME", "C", 8, 0), ("PRICE", "N", 8, 2), ("QTY", "N", 5, 0), ("DAY", "D", 8, 0)]
    rows = [("apple", "1.25", "10", "20010105"), ("pear", "2.50", "3", "20010212"),
            ("fig", "", "7", "")]
    record = 1 + sum(f[2] for f in fields)
    header = bytearray(32)
    header[0] = 3
    header[1:4] = bytes([101, 1, 5])
    header[4:8] = len(rows).to_bytes(4, "little")
    header[8:10] = (32 + 32 * len(fields) + 1).to_bytes(2, "little")
    header[10:12] = record.to_bytes(2, "little")
    out = bytearray(header)
    for name, kind, width, decimals in fields:
        d = bytearray(32)
        d[0:len(name)] = name.encode("ascii")
        d[11] = ord(kind)
        d[16] = width
        d[17] = decimals
        out += d
    out += b"\r"
    for row in rows:
        out += b" "
        for (name, kind, width, _), value in zip(fields, row):
            text = value.rjust(width) if kind == "N" else value.ljust(width)
            out += text.encode("ascii")
    out += b"\x1a"
    path = os.path.join(HERE, "prices.dbf")
    with open(path, "wb") as f:
        f.write(out)
    import dbfread
    # The new workfile takes the text column as its identifier, so its
    # observations come in the order of the names.
    table = sorted(dbfread.DBF(path), key=lambda r: r["NAME"])
    frame = pandas.DataFrame({
        "name": [r["NAME"] for r in table],
        "price": [float("nan") if r["PRICE"] is None else r["PRICE"] for r in table],
        "qty": [r["QTY"] for r in table],
    })
    checks(frame, ["name", "price", "qty"], lambda i: str(i + 1), "_dbase_checks.prg",
           "prices.dbf")
    days = pandas.DataFrame({"day": [pandas.Timestamp(r["DAY"]) if r["DAY"] else None for r in table]})
    checks(days.dropna(), ["day"], lambda i: str(i + 1), "_dbase_day_checks.prg", "the dates of prices.dbf")


def spss():
    """labelled.sav (make_labelled_files.sh) as pspp-convert writes it to
    CSV, with its values and with its labels."""
    import csv
    import tempfile
    with tempfile.TemporaryDirectory() as folder:
        values, labels = os.path.join(folder, "v.csv"), os.path.join(folder, "l.csv")
        subprocess.run(["pspp-convert", os.path.join(HERE, "labelled.sav"), values], check=True)
        subprocess.run(["pspp-convert", "--labels", os.path.join(HERE, "labelled.sav"), labels], check=True)
        with open(values) as f:
            v = list(csv.DictReader(f))
        with open(labels) as f:
            lab = list(csv.DictReader(f))
    frame = pandas.DataFrame({"answer": [float(r["answer"]) for r in v], "size": [float(r["size"]) for r in v],
                              "answerlabel": [r["answer"] for r in lab], "sizelabel": [r["size"] for r in lab]})
    checks(frame, ["answer", "size", "answerlabel", "sizelabel"], lambda i: str(i + 1), "_spss_checks.prg",
           "labelled.sav")


def main():
    stata()
    dbase()
    spss()


if __name__ == "__main__":
    main()
