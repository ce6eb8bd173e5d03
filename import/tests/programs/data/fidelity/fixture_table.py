#!/usr/bin/env python3
"""Prints the table of what each file of the fidelity fixtures holds, one
value a line (make_fixtures.sh writes it to expected.tsv).

Columns, tab-separated (the header names them src, opts, part, readers,
col, obs and want):
  file     the path from the program's folder: data/fidelity/NAME for the
           files other programs wrote, saved_* and write_* for the files
           read_and_write_files_as_their_writers_mean.prg writes
  options  the words Tamrix opens the file with, WFOPEN(options)
  table    the text after the file name (file options of a text file)
  readers  who reads the file so: tamrix, pandas, haven, foreign, readxl,
           fread, libreoffice
  column   the column's name (as its writer wrote it; compared without
           case), or * for the file as a whole
  row      the row, from 1 (0 for the file or the column as a whole)
  value    n:NUMBER (the very double), ~TOL:NUMBER (within the relative
           tolerance), t:TEXT (\\n a line break, \\s a blank), len:N (a text of N
           characters), d:YYYY-MM-DD HH:MM:SS.FFF (a date-time),
           day:YYYY-MM-DD (a date), label:TEXT (the value label of the
           cell), missing, desc:TEXT (the column's description or label),
           rows:N (the file's rows), error:TEXT (opening fails with a
           message holding TEXT)

The values are those the writers were given in make_fixtures.sh, or, for
the files Tamrix writes, those of the page the program builds.
"""

import datetime
import sys

rows = []


def add(file, readers, column, row, value, options='', table=''):
    # Blanks at the ends of a text would not survive the table's reading.
    if value.startswith('t:'):
        text = value[2:]
        inner = text.strip(' ')
        start = text.find(inner) if inner else len(text)
        value = 't:' + '\\s' * start + inner + '\\s' * (len(text) - start - len(inner))
    rows.append((file, options, table, readers, column, str(row), value))


def fixture(name):
    return 'data/fidelity/' + name


ALPHA = 80  # the alpha limit the program runs with (the default)


def long_texts(name, lengths, readers='tamrix', letter_column='text', options='notruncerr'):
    add(fixture(name), readers, '*', 0, 'rows:%d' % len(lengths), options)
    for i, n in enumerate(lengths, 1):
        add(fixture(name), readers, letter_column, i, 'len:%d' % min(n, ALPHA), options)
        add(fixture(name), readers, 'last', i, 'n:%d' % (10 * i), options)


# ---- texts of every length ----
pandas_lengths = [79, 80, 81, 250, 251, 252, 253, 1000, 40000]
long_texts('pandas_long.csv', pandas_lengths)
add(fixture('pandas_long.csv'), 'tamrix', '*', 0, 'error:Alpha series truncated to maximum length')
long_texts('pandas_alpha_limit.csv', [79, 80], options='')
long_texts('r_long.csv', pandas_lengths + [2 ** 20])
long_texts('openpyxl_long.xlsx', [250, 256, 32767])
long_texts('pandas_long_114.dta', [244, 243])
long_texts('haven_long.sav', [300, 255])
lo = fixture('libreoffice_long.xls')
add(lo, 'tamrix', '*', 0, 'rows:4', 'notruncerr')
add(lo, 'tamrix', 'text', 1, 't:  spaced  ', 'notruncerr')
for i in (2, 3, 4):
    add(lo, 'tamrix', 'text', i, 'len:80', 'notruncerr')
for i in (1, 2, 3, 4):
    add(lo, 'tamrix', 'last', i, 'n:%d' % (10 * i), 'notruncerr')

# ---- CSV files of the decimal comma ----
german_amounts = ['1.5', '-1234.75', '0.001']
german_days = ['2001-01-31', '2001-02-01', '2002-12-24']
german_names = ['M\u00fcller', 'Gr\u00f6\u00dfe', 'Stra\u00dfe']
for name, comma_texts in (('pandas_german.csv', ['1,5', '-1234,75', '0,001']),
                          ('r_csv2.csv', ['1,5', '-1234,75', '0,001']),
                          ('fwrite_german.csv', ['1,5', '-1234,75', '0,001'])):
    for i in range(3):
        add(fixture(name), 'tamrix', 'ID', i + 1, 'n:%d' % (i + 1))
        add(fixture(name), 'tamrix', 'Betrag', i + 1, 't:' + comma_texts[i])
        add(fixture(name), 'tamrix', 'Betrag', i + 1, 'n:' + german_amounts[i], table='decimal=comma')
        add(fixture(name), 'tamrix', 'Datum', i + 1, 'day:' + german_days[i], table='decimal=comma')
        add(fixture(name), 'tamrix', 'Name', i + 1, 't:' + german_names[i])

# ---- times with zones ----
utc = ['2020-02-29 13:45:56.500', '2020-03-01 00:00:00.000', '1970-01-01 00:00:00.250']
for column in ('utc', 'east', 'west', 'india'):
    for i, stamp in enumerate(utc, 1):
        add(fixture('pandas_zones.csv'), 'tamrix', column, i, 'd:' + stamp)
for name in ('fwrite_zones.csv', 'r_zones.csv'):
    for i, stamp in enumerate(utc, 1):
        add(fixture(name), 'tamrix', 'stamp', i, 'd:' + stamp)

# ---- Stata date-times of other writers ----
for name in ('pandas_times_114.dta', 'haven_times_114.dta'):
    for i, (stamp, day) in enumerate(zip(utc[:2], ['2020-02-29', '1900-03-01']), 1):
        add(fixture(name), 'tamrix', 'stamp', i, 'd:' + stamp)
        add(fixture(name), 'tamrix', 'day', i, 'day:' + day)
add(fixture('haven_times_114.dta'), 'tamrix', 'grp', 2, 'n:2')

# ---- a transport file of UTF-8 texts ----
add(fixture('haven_utf8_v5.xpt'), 'tamrix', 'name', 1, 't:caf\u00e9')
add(fixture('haven_utf8_v5.xpt'), 'tamrix', 'name', 2, 't:plain')
add(fixture('haven_utf8_v5.xpt'), 'tamrix', 'name', 0, 'desc:na\u00efve')

# ---- headers that are no names, a compressed SPSS file, ODS ----
names = fixture('pandas_names.csv')
for column, value, desc in (('cafe', 3, 'caf\u00e9'), ('grose', 5, 'Gr\u00f6\u00dfe'), ('ser01', 7, '\u540d\u524d'),
                            ('plain_name', 9, 'plain name')):
    add(names, 'tamrix', column, 1, 'n:%d' % value)
    add(names, 'tamrix', column, 0, 'desc:' + desc)
zsav = fixture('haven_compressed.zsav')
for i, value in enumerate(['n:1.5', 'n:2.5', 'missing'], 1):
    add(zsav, 'tamrix', 'x', i, value)
add(zsav, 'tamrix', 'name', 1, 't:caf\u00e9')
add(fixture('libreoffice_sheet.ods'), 'tamrix', '*', 0, 'error:OpenDocument spreadsheet is not read')

# ---- the files Tamrix writes ----
# The page of the program: ID 1-4, NAME texts, X numbers at the ends of
# the range of written digits, DAY dates, STAMP date-times with
# milliseconds, GRP codes with the value map one/two.
NAME = ['caf\u00e9', 'a, "b"', 'plain', 'z']
X = ['n:0.3333333333333333', 'n:6.02214076e+23', 'n:-2.5', 'missing']
# LibreOffice keeps 15 significant digits, and reads NA as the text a file
# writes for it ("NA", the error #N/A of a sheet).
X15 = ['~1e-14:0.3333333333333333', '~1e-14:6.02214076e+23', 'n:-2.5', 'missing']
X15_NA = X15[:3] + ['t:NA']
X15_ERROR = X15[:3] + ['t:#N/A']
# LibreOffice reads a WK1 number to 8 significant digits, and a date cell
# as its day.
X8 = ['~1e-8:0.3333333333333333', '~1e-8:6.02214076e+23', 'n:-2.5', 'missing']
DAY = ['2020-02-29', '2038-01-19', '1970-01-01', '1900-03-01']
STAMP = ['2020-02-29 13:45:56.500', '2038-01-19 03:14:07.000', '1960-01-01 06:00:00.000',
         '1970-01-01 00:00:00.250']
GRP = [1, 2, 1, 2]
LABELS = {1: 'one', 2: 'two'}


def seconds_since(origin, stamp):
    when = datetime.datetime.strptime(stamp, '%Y-%m-%d %H:%M:%S.%f')
    return (when - origin).total_seconds()


SAS_ORIGIN = datetime.datetime(1960, 1, 1)
SPSS_ORIGIN = datetime.datetime(1582, 10, 14)


def page(file, readers, names=True, x=X, day='day', stamp='d', grp='n', stamp_values=STAMP, unread=()):
    """The page's columns as `readers` read them from `file`: day and stamp
    give the kind each date column reads as (day, d, text, sas, spss),
    grp how the codes read (n, label, text); `unread` names the cells
    (column, row) these readers do not read as written."""

    def put(column, r, value, who=readers):
        if (column, r) not in unread:
            add(file, who, column, r, value)

    put('*', 0, 'rows:4')
    for i in range(4):
        r = i + 1
        put('ID', r, 'n:%d' % r)
        if names:
            put('NAME', r, 't:' + NAME[i])
        put('X', r, x[i])
        for column, kind, values in (('DAY', day, DAY), ('STAMP', stamp, stamp_values)):
            value = values[i]
            full = value if len(value) > 10 else value + ' 00:00:00.000'
            if kind == 'day':
                put(column, r, 'day:' + value[:10])
            elif kind == 'd':
                put(column, r, 'd:' + full)
            elif kind == 'sas':
                seconds = seconds_since(SAS_ORIGIN, full)
                put(column, r, 'n:%r' % (seconds / 86400 if len(value) == 10 else seconds))
            elif kind == 'spss':
                put(column, r, 'n:%r' % seconds_since(SPSS_ORIGIN, full))
        if grp == 'n':
            put('GRP', r, 'n:%d' % GRP[i])
        elif grp == 'label':
            put('GRP', r, 'n:%d' % GRP[i])
            others = ','.join(reader for reader in readers.split(',') if reader != 'tamrix')
            if others:
                put('GRP', r, 'label:' + LABELS[GRP[i]], others)
        elif grp == 'text':
            put('GRP', r, 't:' + LABELS[GRP[i]])


# A text file: the dates in one ISO form a column, the mapped codes as
# their labels; every digit of a double.
page('saved.csv', 'tamrix', day='day', stamp='d', grp='text')
page('saved.csv', 'pandas', day='day', stamp='d', grp='text')
# fread keeps the doubled quotes of a quoted text as they stand.
page('saved.csv', 'fread', day='day', stamp='d', grp='text', unread={('NAME', 2)})
page('saved.csv', 'libreoffice', x=X15_NA, day='day', stamp='d', grp='text')
# Stata 114: dates %td, date-times %tc, the codes with their labels.
page('saved_v10.dta', 'tamrix', grp='n')
page('saved_v10.dta', 'pandas,haven,foreign', grp='label')
page('saved_v11.dta', 'tamrix,pandas,haven', grp='label')
# Stata 113 has no date-time type: the times are fractions of their days,
# which this program reads back and other readers drop.
page('saved_v8.dta', 'tamrix', grp='n')
page('saved_v8.dta', 'pandas,haven,foreign', stamp='day', grp='label',
     stamp_values=[s[:10] for s in STAMP])
# SPSS: DATE and DATETIME; a reader that knows no SPSS dates reads the
# seconds since 14 October 1582. Texts keep no blanks at their ends.
page('saved.sav', 'tamrix', grp='n')
page('saved.sav', 'haven', grp='label')
page('saved.sav', 'foreign', day='spss', stamp='spss', grp='label')
page('saved.por', 'tamrix', grp='n')
# haven knows the standard positions of the portable character table
# only (the file's table gives the accented letters theirs), and scales
# the base-30 digits in doubles, which may miss the last bit.
page('saved.por', 'haven', grp='label', x=X15, unread={('NAME', 1)})
# SAS transport: one member, the mapped codes as their labels; DATE and
# DATETIME, or the days and seconds since 1960 for readers that apply no
# formats.
page('saved.xpt', 'tamrix', grp='text')
page('saved.xpt', 'haven', grp='text')
page('saved.xpt', 'pandas,foreign', day='sas', stamp='sas', grp='text')
# A BIFF3 sheet: date cells with their own date format. (readxl reads
# only the workbooks of compound files, BIFF5 on: no sheet written here.)
page('saved.xls', 'tamrix,pandas', grp='text')
page('saved.xls', 'libreoffice', x=X15_ERROR, grp='text')
# WRITE: the dates of date series as their display texts in a text file
# (written with commas when it is a CSV file), as date cells in a sheet.
for name in ('write_txt.csv', 'write_csv.csv'):
    page(name, 'tamrix,pandas,fread', names=False, grp=None)
    page(name, 'libreoffice', names=False, x=X15_NA, grp=None)
page('write.xls', 'tamrix,pandas', names=False, grp=None)
page('write.xls', 'libreoffice', names=False, x=X15, grp=None)
page('write.wk1', 'tamrix', names=False, grp=None)
page('write.wk1', 'libreoffice', names=False, x=X8, stamp='day', stamp_values=[s[:10] for s in STAMP], grp=None)

sys.stdout.write('src\topts\tpart\treaders\tcol\tobs\twant\n')
for row in rows:
    sys.stdout.write('\t'.join(row) + '\n')
