' A fetch of a pattern takes each series' labels over from the record it
' read, parsed only once they are first looked at; a fetch of the names
' copies them. Over a bank of annual series of the page's own range, with
' labels of every kind (a description with quotes and parentheses, a
' display name, units, source, two remarks, a field of the user's own,
' history lines), a series with no label but its history, NA values, and a
' series of another range, both fetches give each series the labels it was
' stored with, row by row in its frozen label view (but for the time of
' its last update), and the same values. Labels changed before they were
' looked at keep what was read, and a series fetched by the pattern and
' stored again comes back with the same labels.
include ../../../lang/tests/programs/_fn_checks

' The rows of the label view of series %s but its last update, in %sig.
subroutine labelrows(string %s, string %sig)
  freeze(lrows) {%s}.label
  %sig = ""
  for !lr = 1 to 20
    if @instr(lrows(!lr, 1), "Last Update") = 0 then
      %sig = %sig + "|" + lrows(!lr, 1) + "=" + lrows(!lr, 2)
    endif
  next
  delete lrows
endsub

dbcreate labelbank
dbcreate againbank
wfcreate(wf=src) a 2001 2020
series x1 = 10 * @trend + 1
x1.label(d) Gross "product" (real)
x1.label(u) Dollars
x1.label(s) Made up
x1.label(r) First remark
x1.label(r) Second remark
x1.label(zone) Europe
x1.displayname Ex one
x1 = x1 + 1
series x2 = @trend ^ 2
smpl 2001 2003
x2 = na
smpl @all
series x3 = 5
store(d=labelbank) x1 x2 x3
' The stored labels, read back from the page they were stored from.
%names = "x1 x2 x3"
for !k = 1 to 3
  %n = @word(%names, !k)
  call labelrows(%n, %want{!k})
next
if @instr(%want1, "Description:=Gross ""product"" (real)") = 0 or @instr(%want1, "Zone:=Europe") = 0 or @instr(%want1, "Display Name:=Ex one") = 0 or @instr(%want1, "X1 = X1 + 1") = 0 then
  seterr "the label view of X1 reads " + %want1
endif
wfcreate(wf=early) a 1990 2000
series x4 = @trend
x4.label(d) Another range
store(d=labelbank) x4
call labelrows("x4", %want4)
%names = "x1 x2 x3 x4"

for !r = 1 to 2
  wfcreate(wf=w{!r}) a 2001 2020
  if !r = 1 then
    fetch(d=labelbank) x*
  else
    fetch(d=labelbank) x1 x2 x3 x4
  endif
  for !k = 1 to 4
    %n = @word(%names, !k)
    call labelrows(%n, %got)
    if %got <> %want{!k} then
      seterr "fetch round " + @str(!r) + " gives " + %n + " the labels " + %got + " for " + %want{!k}
    endif
  next
  if @obs(x2) <> 17 or @sum(x2) <> 2470 - 1 - 4 or @sum(x1) <> 20 * 2 + 10 * 190 or @obs(x4) <> 0 then
    seterr "fetch round " + @str(!r) + " gives the values " + @str(@obs(x2)) + " " + @str(@sum(x2)) + " " + @str(@sum(x1)) + " " + @str(@obs(x4))
  endif
next

' Changed before they were looked at: a remark added, the units replaced.
wfcreate(wf=changed) a 2001 2020
fetch(d=labelbank) x*
x1.label(r) Third remark
x1.label(u) Euros
if x1.@description <> "Gross ""product"" (real)" or x1.@units <> "Euros" or x1.@source <> "Made up" or x1.@remarks <> "First remark Second remark Third remark" or x1.@displayname <> "Ex one" then
  seterr "labels changed after the fetch read " + x1.@description + "|" + x1.@units + "|" + x1.@source + "|" + x1.@remarks + "|" + x1.@displayname
endif

' Stored again before they were looked at, and fetched back by the names.
wfcreate(wf=stored) a 2001 2020
fetch(d=labelbank) x*
store(d=againbank) x1 x2 x3
wfcreate(wf=back) a 2001 2020
fetch(d=againbank) x1 x2 x3
for !k = 1 to 3
  %n = @word(%names, !k)
  call labelrows(%n, %got)
  if %got <> %want{!k} then
    seterr %n + " stored again reads " + %got + " for " + %want{!k}
  endif
next
