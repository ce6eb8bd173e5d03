' A page saved as a CSV file reads in Python's own csv reader as it was
' written: a text with a quote, a comma or a line break is quoted, each
' quote inside written twice (a bare line break would end the row for
' every reader).
wfcreate(wf=w) u 4
alpha s = "plain"
s(2) = "say " + @chr(34) + "hi" + @chr(34) + ", twice"
s(3) = "two" + @chr(10) + "lines"
s(4) = "'lead"
series x = @trend + 0.5
pagesave(type=text) texts.csv
shell python3 data/legacy/check_text_cells.py texts.csv comma 5 2 0 0 S 1 0 plain 2 0 "say \"hi\", twice" 2 1 1.5 3 0 "two\\nlines" 3 1 2.5 4 0 "'lead" 4 1 3.5
