#!/usr/bin/env python3
"""Writes the seeds of the workbook archive target into corpus/zip_archives:
a small workbook-shaped archive, stored and deflated entries, a folder
entry, and names the extraction must refuse."""

import io
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
STAMP = (2020, 1, 2, 3, 4, 6)


def archive(entries):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as z:
        for name, data, method in entries:
            info = zipfile.ZipInfo(name, STAMP)
            info.compress_type = method
            z.writestr(info, data)
    return buf.getvalue()


SEEDS = {
    "workbook": [("[Content_Types].xml", b"<Types/>", zipfile.ZIP_DEFLATED),
                 ("xl/", b"", zipfile.ZIP_STORED),
                 ("xl/workbook.xml", b"<workbook><sheets/></workbook>", zipfile.ZIP_DEFLATED),
                 ("xl/worksheets/sheet1.xml", b"<worksheet><sheetData/></worksheet>", zipfile.ZIP_STORED)],
    "climbing": [("ok.txt", b"ok", zipfile.ZIP_STORED), ("a/../../x", b"x", zipfile.ZIP_STORED)],
    "rooted": [("/abs/x", b"x", zipfile.ZIP_DEFLATED)],
    "backslashes": [("xl\\sub\\a.xml", b"<a/>", zipfile.ZIP_DEFLATED), ("C:\\x", b"x", zipfile.ZIP_STORED)],
}


def main():
    out = os.path.join(HERE, "corpus", "zip_archives")
    os.makedirs(out, exist_ok=True)
    for name, entries in SEEDS.items():
        with open(os.path.join(out, name + ".zip"), "wb") as f:
            f.write(archive(entries))


if __name__ == "__main__":
    main()
