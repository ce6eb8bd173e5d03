#!/bin/sh
# Writes the files of other programs that read_awkward_files_of_other_writers.prg
# and page_structure_of_foreign_files.prg read, each by the program a user
# would have made it with: pandas and openpyxl, R (haven, write.csv) and
# LibreOffice headless (its own date serials, negative before 1900). Run by
# hand; the outputs are committed, and the programs check every value
# against what these writers were given below.
set -e
cd "$(dirname "$0")"
/usr/bin/python3 - <<'PY'
import datetime, gzip, numpy, pandas, openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904

# 10,005 numbers of which two are words far below the rows a reader looks
# at first; and a word in row 100 of 105.
late = [str(i) for i in range(1, 10006)]
late[10001], late[10003] = 'abc', 'n/a?'
pandas.DataFrame({'x': late, 'y': range(1, 10006)}).to_csv('late_words.csv', index=False)
row100 = [f'{1.5 * i}' for i in range(1, 106)]
row100[99] = 'oops'
pandas.DataFrame({'x': row100, 'y': range(1, 106)}).to_csv('word_in_row_100.csv', index=False)

# Numbers that are no finite numbers, as pandas writes them.
# Words of several scripts, as pandas writes them (UTF-8).
pandas.DataFrame({'word': ['日本', 'Zürich', 'Ελλάδα', '5€', 'Москва'], 'n': [1, 2, 3, 4, 5]}).to_csv(
    'pandas_words.csv', index=False)

specials = pandas.DataFrame({'x': [1.5, numpy.inf, -numpy.inf, numpy.nan, 2.5], 'y': [1, 2, 3, 4, 5]})
specials.to_csv('pandas_specials.csv', index=False, na_rep='NaN')
specials.to_excel('pandas_specials.xlsx', index=False, na_rep='NaN', inf_rep='inf')

# The 1904 system: serial 0.5 is 1904-01-01 12:00.
book = openpyxl.Workbook()
book.epoch = CALENDAR_MAC_1904
sheet = book.active
sheet.append(['when', 'n'])
for n, when in enumerate([datetime.datetime(1904, 1, 1, 12), datetime.datetime(2020, 2, 29),
                          datetime.datetime(1999, 12, 31, 23, 59, 59)], 1):
    sheet.append([when, n])
    sheet.cell(row=n + 1, column=1).number_format = 'yyyy-mm-dd hh:mm:ss'
book.save('openpyxl_1904.xlsx')

# A workbook written row by row, as openpyxl streams it: no dimension
# element, 30,005 rows below the headings, n / 4 in row n + 1 but two
# words, and 2000-01-01 + n days but one word, below the first 30,000 rows.
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet('data')
sheet.append(['x', 'when'])
for n in range(1, 30006):
    x = 'late' if n in (30002, 30004) else n / 4
    when = 'soon' if n == 30003 else datetime.datetime(2000, 1, 1) + datetime.timedelta(days=n)
    sheet.append([x, when])
book.save('openpyxl_streamed_late_words.xlsx')

# A panel of 20 units and the years 2001 to 2015, and first columns of
# observation numbers and of codes 1, 11, 21, ...
panel = pandas.DataFrame([(unit, year, unit * 100 + year - 2000) for unit in range(1, 21)
                          for year in range(2001, 2016)], columns=['id', 'year', 'gdp'])
panel.to_csv('pandas_panel.csv', index=False)
panel.to_csv('pandas_panel.csv.gz', index=False, compression={'method': 'gzip', 'mtime': 0})
panel.to_excel('pandas_panel.xlsx', index=False)
numbered = pandas.DataFrame({'obsno': range(1, 11), 'gdp': [2.0 * i for i in range(1, 11)]})
numbered.to_csv('pandas_numbered.csv', index=False)
numbered.to_excel('pandas_numbered.xlsx', index=False)
pandas.DataFrame({'code': range(1, 61, 10), 'gdp': range(6)}).to_csv('pandas_codes.csv', index=False)
PY
# Written by hand as older Windows programs and ISO 8601 write them: the
# C runtime's infinities, and the leap second and the end of a day.
printf 'x,y\r\n1.#INF,1\r\n-1.#INF,2\r\n-1.#IND,3\r\nInfinity,4\r\n-Infinity,5\r\n2.5,6\r\n' > windows_specials.csv
printf 'when,n\n2016-12-31 23:59:59,1\n2016-12-31 23:59:60,2\n2017-01-01 00:00:01,3\n2020-02-28T24:00:00,4\n2016-12-31T23:59:60.5Z,5\n' > iso_leap_second.csv
Rscript --vanilla - <<'R'
specials <- data.frame(x = c(1.5, Inf, -Inf, NaN, NA, 2.5), y = 1:6)
write.csv(specials, "r_specials.csv", row.names = FALSE)
panel <- read.csv("pandas_panel.csv")
numbered <- read.csv("pandas_numbered.csv")
# haven's version 12 is Stata's format 115; SPSS system files and SAS
# transport files of version 5.
haven::write_dta(panel, "haven_panel.dta", version = 12)
haven::write_dta(numbered, "haven_numbered.dta", version = 12)
haven::write_dta(numbered, "haven_numbered_118.dta", version = 14)
haven::write_sav(panel, "haven_panel.sav")
haven::write_sav(numbered, "haven_numbered.sav")
haven::write_xpt(panel, "haven_panel.xpt", version = 5, name = "PANEL")
haven::write_xpt(numbered, "haven_numbered.xpt", version = 5, name = "NUMBERED")
R
# LibreOffice's own serials: a flat OpenDocument sheet of date cells,
# converted by LibreOffice itself; before 1900 its serials are negative
# (1850-06-15 is -18095).
cat > lo_dates.fods <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:automatic-styles>
  <number:date-style style:name="iso"><number:year number:style="long"/><number:text>-</number:text>
   <number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
  <style:style style:name="day" style:family="table-cell" style:data-style-name="iso"/>
 </office:automatic-styles>
 <office:body><office:spreadsheet><table:table table:name="dates">
  <table:table-row><table:table-cell office:value-type="string"><text:p>day</text:p></table:table-cell>
   <table:table-cell office:value-type="string"><text:p>n</text:p></table:table-cell></table:table-row>
XML
n=1
for day in 1850-06-15 1899-12-30 1899-12-31 1900-03-01 2150-12-31; do
  printf '  <table:table-row><table:table-cell table:style-name="day" office:value-type="date" office:date-value="%s"/><table:table-cell office:value-type="float" office:value="%s"/></table:table-row>\n' "$day" "$n" >> lo_dates.fods
  n=$((n + 1))
done
printf ' </table:table></office:spreadsheet></office:body>\n</office:document>\n' >> lo_dates.fods
profile=$(mktemp -d)
soffice -env:UserInstallation=file://$profile --headless --convert-to xlsx lo_dates.fods >/dev/null
soffice -env:UserInstallation=file://$profile --headless --convert-to xls lo_dates.fods >/dev/null
rm -rf "$profile" lo_dates.fods

# Words of several scripts in a workbook of LibreOffice's: its .xls keeps
# them as UTF-16, beside a number each.
cat > lo_words.fods <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet><table:table table:name="words">
  <table:table-row><table:table-cell office:value-type="string"><text:p>word</text:p></table:table-cell>
   <table:table-cell office:value-type="string"><text:p>n</text:p></table:table-cell></table:table-row>
XML
n=1
for word in 日本 Zürich Ελλάδα 5€ Москва; do
  printf '  <table:table-row><table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="%s"/></table:table-row>\n' "$word" "$n" >> lo_words.fods
  n=$((n + 1))
done
printf ' </table:table></office:spreadsheet></office:body>\n</office:document>\n' >> lo_words.fods
profile=$(mktemp -d)
soffice -env:UserInstallation=file://$profile --headless --convert-to xls lo_words.fods >/dev/null
rm -rf "$profile" lo_words.fods
