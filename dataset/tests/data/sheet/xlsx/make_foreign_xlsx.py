#!/usr/bin/env python3
"""Writes the xlsx fixtures that other programs make, beside this script:

  openpyxl_workbook.xlsx     written by python3-openpyxl: two sheets, a
                             title block above a table, dates with a
                             built-in and a custom format, shared strings,
                             an empty row and column, a defined name;
  openpyxl_1904.xlsx         the same data in the 1904 date system;
  libreoffice_workbook.xlsx  openpyxl_workbook.xlsx saved again by
                             LibreOffice (`soffice --headless`), when it is
                             installed (run once; the result is committed).

read_with_openpyxl.py gives the cells the tests compare with."""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl
from openpyxl.workbook.defined_name import DefinedName

HERE = os.path.dirname(os.path.abspath(__file__))


def workbook(epoch_1904):
    wb = openpyxl.Workbook()
    if epoch_1904:
        wb.epoch = openpyxl.utils.datetime.CALENDAR_MAC_1904
    ws = wb.active
    ws.title = "Prices"
    ws["A1"] = "Price survey"
    ws.append([])
    ws.append(["item", "price", "bought", "month"])
    rows = [("tea", 1.5, datetime.datetime(2024, 3, 15), datetime.date(2021, 7, 1)),
            ("caf\u00e9", None, datetime.datetime(2024, 3, 16, 12, 0), datetime.date(2021, 8, 1)),
            ("milk", 0.25, None, datetime.date(2021, 9, 1)),
            ("bread", "n/a", datetime.datetime(1999, 12, 31), datetime.date(2021, 10, 1))]
    for r in rows:
        ws.append(list(r))
    for cell in ws["D"][3:]:
        cell.number_format = "mmm\\ yyyy"
    ws["F4"] = "apart"
    ws2 = wb.create_sheet("Second sheet")
    ws2["B2"] = 42
    ws2["C3"] = True
    ws2["B4"] = "=B2*2"
    wb.defined_names.append(DefinedName("Survey", attr_text="Prices!$A$3:$D$7"))
    return wb


def main():
    workbook(False).save(os.path.join(HERE, "openpyxl_workbook.xlsx"))
    workbook(True).save(os.path.join(HERE, "openpyxl_1904.xlsx"))
    office = shutil.which("soffice")
    if office is None:
        print("soffice not found: libreoffice_workbook.xlsx kept as it is")
        return 0
    with tempfile.TemporaryDirectory() as out:
        profile = "file://" + os.path.join(out, "profile")
        subprocess.run([office, "-env:UserInstallation=" + profile, "--headless", "--convert-to",
                        "xlsx:Calc MS Excel 2007 XML", "--outdir", out,
                        os.path.join(HERE, "openpyxl_workbook.xlsx")], check=True, capture_output=True)
        shutil.copyfile(os.path.join(out, "openpyxl_workbook.xlsx"), os.path.join(HERE, "libreoffice_workbook.xlsx"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
