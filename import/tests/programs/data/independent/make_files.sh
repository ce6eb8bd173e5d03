#!/bin/sh
# Writes the files of other programs that the import programs read:
# pandas (with openpyxl for the workbook) and R (write.csv). Run by hand;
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
names <- data.frame(1:2, 3:4, 5:6, 7:8, 9:10, check.names = FALSE)
colnames(names) <- c("ar", "c", "x.1", "2y", "gdp growth")
write.csv(names, "r_names.csv", row.names = FALSE)
R
