' The one-way tabulation of a series: counts, percents and cumulative
' figures of each value, worked by hand for 1, 1, 1, 2, 2, 3, 3, 3, 3 and
' an NA (dropped unless KEEPNA); NOCT and NOCUM leave the percent column alone;
' NOCT with NOPCT leaves only the title, header lines and the number of
' categories; a V value that cannot be evaluated shows its own error.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 10
series x
x.fill 1, 1, 1, 2, 2, 3, 3, 3, 3, na

freeze(t) x.freq
' find the row of the column headings: the one whose first cell is "Value"
!h = 0
for !i = 1 to 20
  if t(!i, 1) = "Value" and !h = 0 then
    !h = !i
  endif
next
if !h = 0 then
  call fail("x.freq shows no Value heading")
endif
%got = t(!h + 1, 1) + " " + t(!h + 1, 2) + " " + t(!h + 1, 3) + " " + t(!h + 1, 4) + " " + t(!h + 1, 5)
if @len(@trim(%got)) <> @len("1 3 33.33 3 33.33") or @trim(%got) <> "1 3 33.33 3 33.33" then
  call fail("the first value's row reads " + %got)
endif
%got = t(!h + 2, 1) + " " + t(!h + 2, 2) + " " + t(!h + 2, 3) + " " + t(!h + 2, 4) + " " + t(!h + 2, 5)
if @len(@trim(%got)) <> @len("2 2 22.22 5 55.56") or @trim(%got) <> "2 2 22.22 5 55.56" then
  call fail("the second value's row reads " + %got)
endif
%got = t(!h + 3, 1) + " " + t(!h + 3, 2) + " " + t(!h + 3, 4) + " " + t(!h + 3, 5)
if @len(@trim(%got)) <> @len("3 4 9 100.00") or @trim(%got) <> "3 4 9 100.00" then
  call fail("the last value's row reads " + %got)
endif
%got = t(!h + 4, 1) + " " + t(!h + 4, 2) + " " + t(!h + 4, 3)
if @len(@trim(%got)) <> @len("Total 9 100.00") or @trim(%got) <> "Total 9 100.00" then
  call fail("the total row reads " + %got)
endif
if @len(t(1, 1)) <> @len("Tabulation of X") or t(1, 1) <> "Tabulation of X" then
  call fail("the title reads " + t(1, 1))
endif

' NA as a category adds a row and counts the seventh observation
freeze(tk) x.oneway(keepna)
!found = 0
for !i = 1 to 30
  if tk(!i, 1) = "Total" then
    !found = 1
    if @len(tk(!i, 2)) <> @len("10") or tk(!i, 2) <> "10" then
      call fail("with keepna the total is " + tk(!i, 2))
    endif
  endif
next
if !found = 0 then
  call fail("x.oneway(keepna) shows no total")
endif

' only the percent column
freeze(tp) x.freq(noct, nocum)
for !i = 1 to 20
  if tp(!i, 1) = "Value" then
    if tp(!i, 2) <> "Percent" or tp(!i, 3) <> "" then
      call fail("noct nocum heads its columns " + tp(!i, 2) + " and " + tp(!i, 3))
    endif
  endif
next

freeze(tn) x.freq(noct, nopct)
for !i = 1 to 20
  if tn(!i, 1) = "Value" then
    call fail("noct nopct still shows a column heading")
  endif
next

call fails("freeze(tv) x.freq(v=nosuch)", "NOSUCH")
