' The display settings of series and matrices: SETFORMAT in each of its
' kinds, seen in the cells of the frozen spreadsheet; and the settings
' refused (unknown format, column width and indentation out of range, an
' unknown justification), which leave the object as it was.
include _view_checks
wfcreate a 2001 2004
series x
x.fill 1.23456, 2.5, na, -4
matrix(2, 2) m
m.fill 1.5, 2.25, -3, 4

' each format and what the spreadsheet of x shows for its four values
%cases = "f.2 1.23 2.50 NA -4.00 "
%cases = %cases + "e.3 1.235E+00 2.500E+00 NA -4.000E+00 "
%cases = %cases + "p.1 123.5 250.0 NA -400.0 "
%cases = %cases + "g.3 1.23 2.5 NA -4 "
%cases = %cases + "c.4 1.2 2.5 NA -4.0 "
%cases = %cases + "ft.2 1.23 2.50 NA -4.00"
for !k = 0 to 5
  %format = @word(%cases, 5 * !k + 1)
  x.setformat {%format}
  freeze(mode=overwrite, shown) x.sheet
  call celltext(shown, 1, 2, "X")
  for !i = 1 to 4
    call celltext(shown, !i + 1, 2, @word(%cases, 5 * !k + 1 + !i))
  next
next

' a matrix shows every column in its format
m.setformat f.1
freeze(mode=overwrite, shown) m.sheet
call celltext(shown, 2, 2, "1.5")
call celltext(shown, 3, 2, "2.3")
call celltext(shown, 2, 3, "-3.0")
call celltext(shown, 1, 3, "C2")
call celltext(shown, 3, 1, "R2")

' settings refused; the format stays f.1 and ft.2
call fails("x.setformat q.2", "Invalid display format q.2")
call fails("x.setformat", "Invalid display format")
call fails("m.setformat", "Invalid display format")
call fails("x.setwidth 300", "Invalid column width")
call fails("x.setwidth -1", "Invalid column width")
call fails("x.setindent 500", "Invalid indentation value 500")
call fails("x.setjust middle", "Invalid justification MIDDLE")
call fails("x.setjust", "Invalid justification")
freeze(mode=overwrite, shown) x.sheet
call celltext(shown, 3, 2, "2.50")
freeze(mode=overwrite, shown) m.sheet
call celltext(shown, 3, 3, "4.0")

' settings accepted
x.setwidth 15
x.setjust left
x.setindent 4
m.setwidth 0
