' A series is stored with only its data span: fetched into a page of its
' own span it fills the page; NA at both ends are not stored. A series
' merged into a stored one of another frequency writes over it.
include _db_checks
wfcreate q 1990q1 1999q4
dbcreate spans
series gap = na
smpl 1992q1 1998q4
gap = @trend
smpl @all
store spans::gap
wfcreate(page=inner) q 1992q1 1998q4
fetch spans::gap
call is("gap at 1992q1", @elem(gap, "1992q1"), 8)
call is("gap at 1998q4", @elem(gap, "1998q4"), 35)
wfcreate(page=months) m 1992m1 1992m12
series gap = 1
store(m) spans::gap
delete gap
fetch spans::gap
call is("gap at 1992m7", @elem(gap, "1992m7"), 1)
