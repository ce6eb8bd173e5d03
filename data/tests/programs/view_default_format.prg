' A new series or matrix shows its values in the default display format,
' nine characters with the decimals kept, as a scalar does: 1.5 reads
' 1.500000, never rounded to a whole number.
include _view_checks
wfcreate u 4
series x
x.fill 1.5, -2.25, 1/3, 1234.5678
freeze(xs) x.sheet
%want = "1.500000 -2.250000 0.333333 1234.568"
for !i = 1 to 4
  call celltext(xs, !i + 1, 2, @word(%want, !i))
next
matrix(2, 2) m = 7
m(2, 1) = 0.5
freeze(ms) m.sheet
call celltext(ms, 2, 2, "7.000000")
call celltext(ms, 3, 2, "0.500000")
' a format the user sets is kept
x.setformat f.1
freeze(mode=overwrite, xs) x.sheet
call celltext(xs, 2, 2, "1.5")
