#!/usr/bin/env python3
"""Reads the files of the fidelity table (expected.tsv, fixture_table.py
describes it) whose readers name pandas, with pandas' own readers (workbooks through xlrd), and
compares every value with the table. Run from the folder the table's file
names start from: read_and_write_files_as_their_writers_mean.prg calls it
after writing its files.

usage: check_with_pandas.py TABLE
Exit status 1, with one line for each value that differs, on a mismatch.
"""

import csv
import math
import sys

import pandas


def open_frame(path):
    """The frame of a file, its value labels and its column labels."""
    labels, descriptions = {}, {}
    # The program writes its texts in Windows-1252.
    if path.endswith('.csv'):
        frame = pandas.read_csv(path, encoding='cp1252')
    elif path.endswith('.dta'):
        with pandas.io.stata.StataReader(path) as reader:
            frame = reader.read(convert_categoricals=False)
            labels = {column.lower(): table for column, table in
                      zip(reader.varlist, reader.lbllist) if table}
            tables = reader.value_labels()
            labels = {column: tables.get(table, {}) for column, table in labels.items()}
            descriptions = {k.lower(): v for k, v in reader.variable_labels().items()}
    elif path.endswith('.xpt'):
        frame = pandas.read_sas(path, format='xport', encoding='cp1252')
    elif path.endswith('.xls'):
        frame = sheet_frame(path)
    else:
        raise ValueError(path + ': no pandas reader')
    frame.columns = [str(c).lower() for c in frame.columns]
    return frame, labels, descriptions


def sheet_frame(path):
    """The first sheet of a workbook as pandas' read_excel reads it (the first
    row the names, date cells as times), read with xlrd itself: Debian's
    pandas asks for a later xlrd than Debian has."""
    import os
    import xlrd
    with open(os.devnull, 'w') as quiet:
        book = xlrd.open_workbook(path, formatting_info=True, logfile=quiet)
        sheet = book.sheet_by_index(0)

    def value(cell):
        if cell.ctype == xlrd.XL_CELL_DATE:
            return xlrd.xldate_as_datetime(cell.value, book.datemode)
        # pandas reads error cells (#N/A) as missing values.
        if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK, xlrd.XL_CELL_ERROR):
            return float('nan')
        return cell.value

    names = [str(c.value) for c in sheet.row(0)]
    return pandas.DataFrame([[value(c) for c in sheet.row(r)] for r in range(1, sheet.nrows)], columns=names)


def stamp_text(cell, with_time):
    when = pandas.Timestamp(cell)
    if with_time:
        return when.round('ms').strftime('%Y-%m-%d %H:%M:%S.%f')[:-3]
    return when.strftime('%Y-%m-%d')


def check(frame, labels, descriptions, column, row, want):
    kind, _, arg = want.partition(':')
    if column == '*':
        if kind == 'rows' and len(frame) != int(arg):
            return '%d rows' % len(frame)
        return None
    column = column.lower()
    if column not in frame.columns:
        return 'no column among ' + ' '.join(frame.columns)
    if kind == 'desc':
        got = descriptions.get(column, '')
        return None if got == arg else '[%s]' % got
    if row > len(frame):
        return 'no row %d' % row
    cell = frame[column].iloc[row - 1]
    missing = cell is None or (isinstance(cell, float) and math.isnan(cell)) or cell is pandas.NaT or cell == ''
    if kind == 'missing':
        return None if missing else repr(cell)
    if missing:
        return 'a missing value'
    # A number must read as a number, not as a text of its digits.
    if kind == 'n' or kind.startswith('~'):
        if isinstance(cell, str):
            return 'the text [%s]' % cell
    if kind == 'n':
        return None if float(cell) == float(arg) else repr(cell)
    if kind.startswith('~'):
        tol = float(kind[1:])
        return None if abs(float(cell) - float(arg)) <= tol * abs(float(arg)) else repr(cell)
    if kind == 't':
        return None if str(cell) == arg.replace('\\n', '\n').replace('\\s', ' ') else '[%s]' % cell
    if kind == 'len':
        return None if len(str(cell)) == int(arg) else 'a text of %d' % len(str(cell))
    if kind in ('d', 'day'):
        got = stamp_text(cell, kind == 'd')
        return None if got == arg else got
    if kind == 'label':
        got = labels.get(column, {}).get(cell)
        return None if got == arg else repr(got)
    return 'no check ' + kind


def main(argv):
    failures = []
    frames = {}
    with open(argv[1], encoding='utf-8', newline='') as f:
        for line in csv.DictReader(f, delimiter='\t', quoting=csv.QUOTE_NONE):
            if 'pandas' not in line['readers'].split(','):
                continue
            path = line['src']
            if path not in frames:
                frames[path] = open_frame(path)
            got = check(*frames[path], line['col'], int(line['obs']), line['want'])
            if got is not None:
                failures.append('pandas: %s %s(%s) %s reads %s' % (path, line['col'], line['obs'], line['want'], got))
    if failures:
        sys.exit('\n'.join(failures))


if __name__ == '__main__':
    main(sys.argv)
