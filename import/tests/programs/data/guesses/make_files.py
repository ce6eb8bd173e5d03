#!/usr/bin/env python3
"""Writes the text files read_text_guesses_of_other_writers.prg reads, each
by the program a user would have made it with: pandas (a ";" file with a
quoted line break, a "|" file, texts that begin with an apostrophe) and R's
write.table (its default file, whose header is one field short of its rows:
the first field of a row is its name), when R is installed; the files with
comments and a quote left open are written here by hand, as people write
them. Run by hand; the outputs are committed, and the program checks every
value against what is given below."""

import csv
import os
import shutil
import subprocess

import pandas

os.chdir(os.path.dirname(os.path.abspath(__file__)))

pandas.DataFrame({"id": [1, 2, 3], "t": ["a", "x\ny", "c"], "v": [1.5, 2.5, 3.5]}).to_csv(
    "pandas_semicolon_break.csv", sep=";", index=False)
pandas.DataFrame({"id": [1, 2, 3], "name": ["a", "b c", "d"], "v": [1.5, 2.5, 3.5]}).to_csv(
    "pandas_bars.txt", sep="|", index=False)
pandas.DataFrame({"id": [1, 2, 3], "city": ["'s-Hertogenbosch", "'t Hooft", "Delft"],
                  "v": [1.5, 2.5, 3.5]}).to_csv("pandas_apostrophes.csv", index=False)

with open("hand_comments.csv", "w", newline="\n") as out:
    out.write("# prices of three goods, noted by hand\nid,v\n1,1.5\n# the second good was late\n2,2.5\n3,3.5\n")
with open("hand_open_quote.csv", "w", newline="\n") as out:
    out.write('id,t,v\n1,"open,1.5\n2,b,2.5\n3,c,3.5\n')

if shutil.which("Rscript"):
    subprocess.run(["Rscript", "-e",
                    'd <- data.frame(x = c(1.5, 2.5, 3.5), y = c("a", "b", "c")); '
                    'write.table(d, "r_write_table.txt"); write.table(d, "r_write_table.csv", sep = ",")'],
                   check=True)

# Dates as people and spreadsheets write them: month first with and
# without leading zeros, day first, year and month, times of day, and a
# column every text of which reads in either order.
dates = {
    "month_first": ["02/28/2020", "03/15/2020", "12/31/2020"],
    "month_first_short": ["2/28/2020", "3/5/2020", "12/31/2020"],
    "day_first": ["28/02/2020", "15/03/2020", "31/12/2020"],
    "year_month": ["2020-10", "2020-11", "2020-12"],
    "time_of_day": ["13:45", "14:00", "09:30"],
    "either_order": ["02/03/2020", "04/05/2020", "06/07/2020"],
}
for name, texts in dates.items():
    pandas.DataFrame({"day": texts, "x": [1, 2, 3]}).to_csv(f"dates_{name}.csv", index=False)

# A file of Japanese texts in Shift-JIS, as older Windows programs in Japan
# write them; a tab in a quoted field of a comma file (pandas quoting its
# texts); quotes escaped by a backslash, as pandas writes them when asked to
# (escapechar="\\", doublequote=False).
with open("shift_jis.csv", "wb") as out:
    out.write("city,x\n東京,1\n大阪,2\n".encode("shift_jis"))
pandas.DataFrame({"id": [1, 2], "t": ["a\tb", "c"], "v": [1.5, 2.5]}).to_csv(
    "pandas_quoted_tab.csv", index=False, quoting=csv.QUOTE_NONNUMERIC)
pandas.DataFrame({"id": [1, 2], "t": ['say "hi"', "plain"], "v": [1.5, 2.5]}).to_csv(
    "pandas_backslash_quotes.csv", index=False, escapechar="\\", doublequote=False)
