#!/bin/sh
# Writes the files of other programs that hold texts beyond ASCII, blanks at
# the ends of texts, numbers at the ends of the double range and times with
# fractions of a second: pandas' CSV in UTF-8 (with and without a
# byte-order mark), UTF-16 and Windows-1252, R's write.csv in UTF-8, an
# openpyxl workbook and a Stata 114 file holding UTF-8 texts. Run by hand; the outputs are committed, and
# read_texts_as_their_writers_meant.prg checks every value against what
# these writers were given below.
set -e
cd "$(dirname "$0")"
/usr/bin/python3 - <<'PY'
import datetime, math, sys
import openpyxl, pandas

rows = {
    'id': [1, 2, 3, 4],
    'name': ['caf\u00e9', '  spaced  ', 'a, "b"\nc', 'plain'],
    'x': [1 / 3, sys.float_info.max, 5e-324, -math.e],
    'stamp': [datetime.datetime(2020, 2, 29, 13, 45, 56, 500000),
              datetime.datetime(2038, 1, 19, 3, 14, 7),
              datetime.datetime(1970, 1, 1, 0, 0, 0, 250000),
              datetime.datetime(1960, 1, 1, 6, 30, 0, 125000)],
}
frame = pandas.DataFrame(rows)
frame.to_csv('pandas_texts.csv', index=False)
frame.to_csv('pandas_texts_sig.csv', index=False, encoding='utf-8-sig')
frame.to_csv('pandas_texts_utf16.csv', index=False, encoding='utf-16')
frame.to_csv('pandas_texts_cp1252.csv', index=False, encoding='cp1252')

# openpyxl writes the largest double with 16 digits, which round above it,
# keeps the blanks of "  spaced  " with xml:space="preserve", and writes
# 31 December 1899 as serial 0.
book = openpyxl.Workbook()
sheet = book.active
sheet.append(['id', 'name', 'x', 'day'])
days = [datetime.datetime(1899, 12, 31), datetime.datetime(2038, 1, 19),
        datetime.datetime(2020, 2, 29), datetime.datetime(1900, 3, 1)]
for i in range(4):
    sheet.append([rows['id'][i], rows['name'][i], rows['x'][i], days[i]])
book.save('openpyxl_texts.xlsx')

# Stata 114 names no encoding: some writers put UTF-8 there. pandas writes
# Latin-1, so the UTF-8 bytes go in as the Latin-1 characters they spell.
def utf8_bytes(text):
    return text.encode('utf-8').decode('latin-1')
pandas.DataFrame({'id': [1, 2], 'name': [utf8_bytes('caf\u00e9'), 'plain']}).to_stata(
    'utf8_texts_114.dta', version=114, write_index=False,
    variable_labels={'name': utf8_bytes('na\u00efve label')})
PY
Rscript --vanilla - <<'R'
frame <- data.frame(id = 1:4,
                    name = c("caf\u00e9", "  spaced  ", "a, \"b\"\nc", "plain"),
                    x = c(1/3, .Machine$double.xmax, 5e-324, -exp(1)),
                    stringsAsFactors = FALSE)
# write.csv quotes every text and writes 15 significant digits: the largest
# double becomes 1.79769313486232e+308, above the range of a double.
write.csv(frame, "r_texts.csv", row.names = FALSE, fileEncoding = "UTF-8")
R
