#!/bin/sh
# Writes the files other programs write, beside this script, and the table
# of the values each file holds (expected.tsv), which
# read_and_write_files_as_their_writers_mean.prg, check_with_pandas.py and
# check_with_r.R compare value by value. Run by hand with python3-pandas,
# python3-openpyxl, R (haven, foreign, data.table, openxlsx) and
# LibreOffice (libreoffice-calc-nogui) installed; the outputs are committed.
#
# The files: texts of every length around the limits (the old scan of 250
# bytes, 251 unquoted and 252 quoted, the alpha limit of 80, 1 MiB quoted,
# a workbook cell's 32767, Stata's 244, SPSS's very long strings), CSV
# files of countries whose decimal point is a comma, ISO 8601 times with
# zones, Stata files with date-times, a SAS transport file of UTF-8 texts,
# headers that are no names, a compressed SPSS file, LibreOffice's
# workbooks with blanks at the ends of texts and an OpenDocument sheet.
# The table also names the files the program writes itself and what each
# reader reads in them (fixture_table.py).
set -e
cd "$(dirname "$0")"
export LC_ALL=C.UTF-8

/usr/bin/python3 - <<'PY'
import datetime, sys
import openpyxl, pandas

long_lengths = [79, 80, 81, 250, 251, 252, 253, 1000, 40000]
# pandas quotes only the fields that need it: these are unquoted.
pandas.DataFrame({'id': range(1, len(long_lengths) + 1),
                  'text': ['x' * n for n in long_lengths],
                  'last': [10 * (i + 1) for i in range(len(long_lengths))]}
                 ).to_csv('pandas_long.csv', index=False)
pandas.DataFrame({'id': [1, 2], 'text': ['x' * 79, 'x' * 80], 'last': [10, 20]}
                 ).to_csv('pandas_alpha_limit.csv', index=False)

# openpyxl: cells up to the workbook's limit of 32767 characters.
book = openpyxl.Workbook()
sheet = book.active
sheet.append(['id', 'text', 'last'])
for i, n in enumerate([250, 256, 32767]):
    sheet.append([i + 1, 'y' * n, 10 * (i + 1)])
book.save('openpyxl_long.xlsx')

# Stata 114 texts of at most 244 bytes.
pandas.DataFrame({'id': [1, 2], 'text': ['s' * 244, 's' * 243], 'last': [10, 20]}).to_stata(
    'pandas_long_114.dta', version=114, write_index=False)

# A German export: semicolons, the decimal comma, day.month.year, cp1252.
german = pandas.DataFrame({'ID': [1, 2, 3],
                           'Betrag': [1.5, -1234.75, 0.001],
                           'Datum': [datetime.date(2001, 1, 31), datetime.date(2001, 2, 1),
                                     datetime.date(2002, 12, 24)],
                           'Name': ['M\u00fcller', 'Gr\u00f6\u00dfe', 'Stra\u00dfe']})
german['Datum'] = pandas.to_datetime(german['Datum'])
german.to_csv('pandas_german.csv', sep=';', decimal=',', date_format='%d.%m.%Y', index=False,
              encoding='cp1252')

# Times with zones: pandas' default for a zoned time, and ISO texts.
stamps = pandas.to_datetime(['2020-02-29 13:45:56.5', '2020-03-01 00:00:00', '1970-01-01 00:00:00.25'])
zones = pandas.DataFrame({'id': [1, 2, 3],
                          'utc': stamps.tz_localize('UTC'),
                          'east': [s.tz_localize('UTC').tz_convert('Europe/Berlin').isoformat() for s in stamps],
                          'west': [s.tz_localize('UTC').tz_convert('America/New_York').isoformat() for s in stamps],
                          'india': [s.tz_localize('UTC').tz_convert('Asia/Kolkata').isoformat() for s in stamps]})
zones.to_csv('pandas_zones.csv', index=False)

# Stata 114 date-times (%tc) and dates (%td).
pandas.DataFrame({'id': [1, 2], 'stamp': stamps[:2], 'day': pandas.to_datetime(['2020-02-29', '1900-03-01'])}
                 ).to_stata('pandas_times_114.dta', version=114, write_index=False,
                            convert_dates={'stamp': 'tc', 'day': 'td'})

# Headers no name can hold as they stand.
with open('pandas_names.csv', 'w', encoding='utf-8') as f:
    pandas.DataFrame({'id': [1, 2], 'caf\u00e9': [3, 4], 'Gr\u00f6\u00dfe': [5, 6], '\u540d\u524d': [7, 8],
                      'plain name': [9, 10]}).to_csv(f, index=False)

# The table LibreOffice makes workbooks of: texts with blanks at their ends
# and long texts.
with open('libreoffice_source.csv', 'w', encoding='utf-8') as f:
    pandas.DataFrame({'id': [1, 2, 3, 4], 'text': ['  spaced  ', 'z' * 255, 'z' * 256, 'z' * 1000],
                      'last': [10, 20, 30, 40]}).to_csv(f, index=False)
PY

Rscript --vanilla - <<'R'
library(haven)
library(data.table)
lengths <- c(79, 80, 81, 250, 251, 252, 253, 1000, 40000, 2^20)
frame <- data.frame(id = seq_along(lengths), text = strrep("x", lengths), last = 10 * seq_along(lengths),
                    stringsAsFactors = FALSE)
# write.csv quotes every text: the 1 MiB field among them.
write.csv(frame, "r_long.csv", row.names = FALSE)

# write.csv2: the semicolon and the decimal comma, as spreadsheets of
# countries with the decimal comma write them.
german <- data.frame(ID = 1:3, Betrag = c(1.5, -1234.75, 0.001),
                     Datum = as.Date(c("2001-01-31", "2001-02-01", "2002-12-24")),
                     Name = c("M\u00fcller", "Gr\u00f6\u00dfe", "Stra\u00dfe"), stringsAsFactors = FALSE)
write.csv2(german, "r_csv2.csv", row.names = FALSE, fileEncoding = "cp1252")
fwrite(german, "fwrite_german.csv", sep = ";", dec = ",")

# fwrite writes a time as ISO 8601 in UTC with "Z"; format() with %z an
# offset without a colon.
stamps <- as.POSIXct(c("2020-02-29 13:45:56.5", "2020-03-01 00:00:00", "1970-01-01 00:00:00.25"), tz = "UTC")
fwrite(data.frame(id = 1:3, stamp = stamps), "fwrite_zones.csv", dateTimeAs = "ISO")
write.csv(data.frame(id = 1:3, stamp = format(stamps, "%Y-%m-%dT%H:%M:%OS3%z", tz = "Asia/Kolkata")),
          "r_zones.csv", row.names = FALSE)

# Stata 114 from haven: date-times %tc, dates %td, value labels.
write_dta(data.frame(id = 1:2, stamp = stamps[1:2], day = as.Date(c("2020-02-29", "1900-03-01")),
                     grp = labelled(c(1, 2), c(one = 1, two = 2))), "haven_times_114.dta", version = 10)

# SPSS: a very long string (over 255 bytes) and one of 255; a compressed
# (.zsav) file.
write_sav(data.frame(id = 1:2, text = c(strrep("v", 300), strrep("v", 255)), last = c(10, 20),
                     stringsAsFactors = FALSE), "haven_long.sav")
write_sav(data.frame(id = 1:3, x = c(1.5, 2.5, NA), name = c("caf\u00e9", "b", "c"), stringsAsFactors = FALSE),
          "haven_compressed.zsav", compress = "zsav")

# A transport file (version 5) of UTF-8 texts and labels.
texts <- data.frame(id = 1:2, name = c("caf\u00e9", "plain"), stringsAsFactors = FALSE)
attr(texts$name, "label") <- "na\u00efve"
write_xpt(texts, "haven_utf8_v5.xpt", version = 5, name = "TEXTS")
R

# LibreOffice's workbooks of the same table: BIFF8 and OpenDocument.
out=$(mktemp -d)
soffice -env:UserInstallation=file://"$out"/profile --headless \
  --infilter="CSV:44,34,76,1" --convert-to xls --outdir "$out" libreoffice_source.csv >/dev/null
soffice -env:UserInstallation=file://"$out"/profile --headless \
  --infilter="CSV:44,34,76,1" --convert-to ods --outdir "$out" libreoffice_source.csv >/dev/null
mv "$out"/libreoffice_source.xls libreoffice_long.xls
mv "$out"/libreoffice_source.ods libreoffice_sheet.ods
rm -rf "$out"

/usr/bin/python3 fixture_table.py > expected.tsv
