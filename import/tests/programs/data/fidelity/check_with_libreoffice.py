#!/usr/bin/env python3
"""Opens the files of the fidelity table (expected.tsv, fixture_table.py
describes it) whose readers name libreoffice in LibreOffice (headless, each
converted to an xlsx workbook, which keeps the cells as LibreOffice read
them: numbers, texts, and date cells with their dates), and compares every
value with the table, by the checks of check_with_pandas.py. Run from the
folder the table's file names start from, after
read_and_write_files_as_their_writers_mean.prg wrote its files there
(check_with_r.sh does both); outside the program suite, as LibreOffice is
no part of the build's machines.

usage: check_with_libreoffice.py TABLE
Exit status 1, with one line for each value that differs, on a mismatch.
"""

import csv
import os
import subprocess
import sys
import tempfile

import openpyxl
import pandas

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_with_pandas import check  # noqa: E402


def open_in_libreoffice(path, folder):
    """The first sheet of the file as LibreOffice reads it."""
    out = os.path.join(folder, str(len(os.listdir(folder))))
    os.mkdir(out)
    profile = 'file://' + os.path.join(folder, 'profile')
    subprocess.run(['soffice', '-env:UserInstallation=' + profile, '--headless', '--convert-to', 'xlsx',
                    '--outdir', out, path], check=True, capture_output=True)
    converted = os.path.join(out, os.path.splitext(os.path.basename(path))[0] + '.xlsx')
    sheet = openpyxl.load_workbook(converted, data_only=True).worksheets[0]
    rows = [[float('nan') if cell is None else cell for cell in row] for row in sheet.iter_rows(values_only=True)]
    frame = pandas.DataFrame(rows[1:], columns=[str(name).lower() for name in rows[0]])
    return frame, {}, {}


def main(argv):
    failures = []
    frames = {}
    with tempfile.TemporaryDirectory() as folder, open(argv[1], encoding='utf-8', newline='') as f:
        for line in csv.DictReader(f, delimiter='\t', quoting=csv.QUOTE_NONE):
            if 'libreoffice' not in line['readers'].split(','):
                continue
            path = line['src']
            if path not in frames:
                frames[path] = open_in_libreoffice(path, folder)
            got = check(*frames[path], line['col'], int(line['obs']), line['want'])
            if got is not None:
                failures.append('libreoffice: %s %s(%s) %s reads %s' % (path, line['col'], line['obs'], line['want'], got))
    if failures:
        sys.exit('\n'.join(failures))
    print('LibreOffice: every value of %d files as the table says' % len(frames))


if __name__ == '__main__':
    main(sys.argv)
