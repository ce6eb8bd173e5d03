' The layouts a series' spreadsheet takes from its options: W puts six
' months a row, the first row starting in January so that April, the first
' observation, has three empty cells before it; S keeps the current
' sample's observations alone; A shows them all again.
include _view_checks
wfcreate m 2000m04 2000m12
series x = @trend + 1

freeze(tw) x.sheet(w)
call celltext(tw, 1, 2, "1")
call celltext(tw, 1, 7, "6")
call celltext(tw, 2, 1, "2000M01")
call celltext(tw, 2, 2, "")
call celltext(tw, 2, 4, "")
call cellnear(tw, 2, 5, 1, 0)
call cellnear(tw, 2, 7, 3, 0)
call celltext(tw, 3, 1, "2000M07")
call cellnear(tw, 3, 2, 4, 0)
call cellnear(tw, 3, 7, 9, 0)
call celltext(tw, 4, 1, "")

smpl 2000m06 2000m08
freeze(ts) x.sheet(s)
call celltext(ts, 2, 1, "2000M06")
call celltext(ts, 4, 1, "2000M08")
call cellnear(ts, 4, 2, 5, 0)
call celltext(ts, 3, 1, "2000M07")
call celltext(ts, 5, 1, "")

freeze(ta) x.sheet(a)
call celltext(ta, 2, 1, "2000M04")
call celltext(ta, 10, 1, "2000M12")
call celltext(ta, 11, 1, "")
