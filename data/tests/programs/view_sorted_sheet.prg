' A series' spreadsheet lists its observations in the series' sort order:
' SORT by value (descending with "-") keeps equal values in observation
' order and puts the missing value last; SORT(obs) returns to the
' observations. An unknown key is refused and keeps the order.
include _view_checks
wfcreate a 2001 2006
series x
x.fill 3, 1, 2, 1, na, 5

x.sort(-1)
freeze(tdown) x.sheet
call celltext(tdown, 2, 1, "2006")
call celltext(tdown, 3, 1, "2001")
call celltext(tdown, 4, 1, "2003")
call celltext(tdown, 5, 1, "2002")
call celltext(tdown, 6, 1, "2004")
call celltext(tdown, 7, 1, "2005")
call cellnear(tdown, 2, 2, 5, 0)
call cellnear(tdown, 6, 2, 1, 0)
call celltext(tdown, 7, 2, "NA")

x.sort(1)
freeze(tup) x.sheet
call celltext(tup, 2, 1, "2002")
call celltext(tup, 3, 1, "2004")
call celltext(tup, 7, 1, "2005")

call fails("x.sort(abc)", "Invalid sort key")
freeze(tkept) x.sheet
call celltext(tkept, 2, 1, "2002")

x.sort(obs)
freeze(tobs) x.sheet
call celltext(tobs, 2, 1, "2001")
call celltext(tobs, 7, 1, "2006")

x.sort(-obs)
freeze(trev) x.sheet
call celltext(trev, 2, 1, "2006")
call celltext(trev, 7, 1, "2001")
