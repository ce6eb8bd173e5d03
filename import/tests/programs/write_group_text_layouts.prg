' WRITE of a group to a text file: tab-delimited with a names line; ID adds
' the observation labels. By observation the first line is OBS and the
' names and each further line one observation; with T (series in rows) the
' first line is OBS and the labels and each further line one series, its
' name first; lagged members and expressions write their values. Python's
' csv reader checks the cells; READ takes them back.
wfcreate(wf=w) q 2001 2002
series x = @trend + 0.5
series y = 1 / (@trend + 1)
alpha s = "q""hi""" + @str(@trend)
smpl 2001q2 2002q3
write(id) byobs.txt x y s
shell python3 data/legacy/check_text_cells.py byobs.txt tab 7 4 0 0 OBS 0 1 X 0 3 S 1 0 2001Q2 1 1 1.5 1 2 0.5 6 0 2002Q3 6 1 6.5 6 2 0.142857142857143 3 3 q\"hi\"3
write(id, t) byseries.txt x y
shell python3 data/legacy/check_text_cells.py byseries.txt tab 3 7 0 0 OBS 0 1 2001Q2 0 6 2002Q3 1 0 X 1 1 1.5 2 0 Y 2 6 0.142857142857143
' NA= names the missing value; BREAKROWWRITE puts each value of a series
' on its own line.
x(4) = na
write(t, na=., breakrowwrite, nonames) broken.txt x
shell python3 data/legacy/check_text_cells.py broken.txt tab 6 1 0 0 1.5 1 0 2.5 2 0 . 5 0 6.5
x(4) = 3.5
' Lags and expressions go out as their values, under their text.
write(id) exprs.txt x(-1) x*2
shell python3 data/legacy/check_text_cells.py exprs.txt tab 7 3 0 1 "X(-1)" 0 2 "X*2" 1 1 0.5 1 2 3 6 1 5.5 6 2 13
' Reading the by-series file back through a count: the labels line is
' skipped, and the names come from the first column.
smpl @all
wfcreate(wf=back) q 2001 2002
smpl 2001q2 2002q3
read(t, skiprow=1) byseries.txt 2
if @elem(x, "2001q2") <> 1.5 or @abs(@elem(y, "2002q3") - 1 / 7) > 1e-14 or not @isna(@elem(x, "2001q1")) then
  seterr "the by-series file reads back as " + @str(@elem(x, "2001q2"))
endif
