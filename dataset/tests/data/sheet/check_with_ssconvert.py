#!/usr/bin/env python3
"""Checks files of the spreadsheet tests with gnumeric's ssconvert, which
the tests cannot call (it is too heavy for the test machines): the BIFF3
and WK1 files that the writers wrote (written_row.xls and written_row.wk1,
which the writing tests compare byte for byte with what they write now) and
the WK3 fixture that make_sheet_fixtures.py builds from the record tables.

Each file is converted to CSV, one file per sheet, and compared with the
cells that were written or built:
  written_row.xls  the row XlsWriting.WrittenFileReadsBackHereAndInXlrd writes
  written_row.wk1  the row LotusWriting.CellsTakeTheirRecordsAndReadBack
                   writes; gnumeric shows both Lotus infinities (the written
                   NA and errors) as #NUM!
  lotus_three_sheets.wk3  the cells of sheets A and C of wk3_file()
CSV starts at the first used row and column of each sheet. Run it by hand
with gnumeric installed; exit status 0 when every file agrees.
"""

import glob
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

CASES = [
    ("written_row.xls", "Gnumeric_Excel:excel",
     ['Gr\u00fc\u00dfe,-2.5,"2001/01/01 06:00:00",TRUE,#DIV/0!,,123456\n']),
    ("written_row.wk1", "Gnumeric_lotus:lotus",
     ["3,3.5,40000,#NUM!,#NUM!,#NUM!,five!,2000/01/01,1\n"]),
    ("lotus_three_sheets.wk3", "Gnumeric_lotus:lotus",
     ["first,15000\n50,-1234.5\n0.10000000000000000555,\n", "\n", "third,\n,0.125\n"]),
]


def main():
    failed = 0
    for name, importer, expected in CASES:
        with tempfile.TemporaryDirectory() as work:
            subprocess.run(["ssconvert", "-S", "-I", importer, "--export-type=Gnumeric_stf:stf_csv",
                            os.path.join(HERE, name), os.path.join(work, "sheet%n.csv")],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            sheets = sorted(glob.glob(os.path.join(work, "sheet*.csv")), key=lambda p: int(p[len(work) + 6:-4]))
            got = [open(p, encoding="utf-8").read() for p in sheets]
        if got == expected:
            print("ok      " + name)
        else:
            failed += 1
            print("differs " + name + ": " + repr(got))
    print("%d passed, %d failed" % (len(CASES) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
