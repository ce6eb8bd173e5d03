' On a panel page IPOLATE works one cross-section at a time: a gap at the
' end of one cross-section and the start of the next is never bridged, and
' a gap inside a cross-section is filled.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 10
series cs = @floor((@obsnum - 1) / 5) + 1
series per = 2000 + @obsnum - (cs - 1) * 5
pagestruct cs per
series x
x.fill 1, na, 3, 4, na, na, 8, na, 4, 2
x.ipolate(type=lin) xl
call nearobs("xl", "1 2 3 4 NA NA 8 6 4 2", 1e-12)
