#!/bin/sh
# Writes the files of other programs that the import programs read:
# pandas (with openpyxl for the workbook) and R (write.csv, openxlsx). Run by hand;
# the outputs are committed, and the programs check every value against
# what these writers were given below.
set -e
cd "$(dirname "$0")"
/usr/bin/python3 - <<'PY'
import numpy, pandas
frame = pandas.DataFrame({'x': [1.5, numpy.nan, -2.718281828459045],
                          'name': ['plain', 'say "hi"', 'a, b'],
                          'n': [1, 2, 3]})
# No dates, so openpyxl writes <numFmts count="0"/> into the styles part.
frame.to_excel('pandas_frame.xlsx', index=False)
frame.to_csv('pandas_frame.csv', index=False)
PY
Rscript --vanilla - <<'R'
frame <- data.frame(x = c(1.5, NA, -2.718281828459045),
                    name = c("plain", "say \"hi\"", "a, b"),
                    n = 1:3, stringsAsFactors = FALSE)
write.csv(frame, "r_frame.csv", row.names = FALSE)
# openxlsx writes the dimension "A1" whatever the sheet holds.
openxlsx::write.xlsx(frame, "openxlsx_frame.xlsx")
names <- data.frame(1:2, 3:4, 5:6, 7:8, 9:10, check.names = FALSE)
colnames(names) <- c("ar", "c", "x.1", "2y", "gdp growth")
write.csv(names, "r_names.csv", row.names = FALSE)
R
# Damaged copies: the workbook cut short, one whose sheet part does not
# unpack, one whose sheet part is cut inside its XML,
# and a dBASE file of three records written by hand and cut in the third.
/usr/bin/python3 - <<'PY'
import struct, zipfile
good = open('pandas_frame.xlsx', 'rb').read()
open('cut_short.xlsx', 'wb').write(good[:3000])
book = zipfile.ZipFile('pandas_frame.xlsx')
sheet = book.getinfo('xl/worksheets/sheet1.xml')
start = sheet.header_offset + 30 + len(sheet.filename) + len(sheet.extra)
damaged = bytearray(good)
for k in range(10):
    damaged[start + 5 + k] ^= 0x55
open('unpackable.xlsx', 'wb').write(bytes(damaged))
with zipfile.ZipFile('cut_xml.xlsx', 'w', zipfile.ZIP_DEFLATED) as out:
    for entry in book.infolist():
        data = book.read(entry.filename)
        out.writestr(entry, data[: len(data) // 2] if entry.filename == sheet.filename else data)
fields = [(b'N', b'N', 4, 0)]
head = struct.pack('<BBBBIHH20x', 3, 124, 1, 2, 3, 32 + 32 * len(fields) + 1, 5)
for name, letter, length, decimals in fields:
    head += name.ljust(11, b'\0') + letter + b'\0' * 4 + bytes([length, decimals]) + b'\0' * 14
open('cut_records.dbf', 'wb').write(head + b'\r' + b'    1    2   ')
PY
/usr/bin/python3 make_level7.py
# An SQLite database behind an ODBC data source: dates at both ends of the
# calendar, which its driver hands over as whole years.
rm -f first_days.db
/usr/bin/python3 - <<'PY'
import sqlite3
db = sqlite3.connect('first_days.db')
db.execute('create table days (id integer, day date, stamp timestamp)')
db.executemany('insert into days values (?, ?, ?)', [(1, '0001-01-01', '0001-01-01 00:00:00'),
                                                     (2, '0099-12-31', '0099-12-31 12:00:00'),
                                                     (3, '2024-02-29', '2024-02-29 06:30:00')])
db.commit()
PY
