' The pool's spreadsheet: one column per pool series listed, one row per
' member and year stacked member by member, labelled with the identifier, a
' hyphen and the year; series the members lack are made; a pool without
' members is refused.
include ../../../data/tests/programs/_view_checks
wfcreate a 2000 2009
pool p _a _b _c
series x_a = @trend
series x_b = @trend * 2
series x_c = @trend + 10
series y_a = 1
series y_b = 2
series y_c = 3

freeze(s) p.sheet x? y?
call celltext(s, 1, 1, "obs")
call celltext(s, 1, 2, "X?")
call celltext(s, 1, 3, "Y?")
call celltext(s, 2, 1, "_A-2000")
call celltext(s, 12, 1, "_B-2000")
call celltext(s, 31, 1, "_C-2009")
call cellnear(s, 5, 2, 3, 0)
call cellnear(s, 13, 2, 2, 0)
call cellnear(s, 31, 2, 19, 0)
call cellnear(s, 21, 3, 2, 0)
call cellnear(s, 22, 3, 3, 0)

' a sample leaves the rows as they are: the sheet shows every observation
smpl 2005 2009
freeze(s2) p.sheet x?
call celltext(s2, 2, 1, "_A-2000")
call celltext(s2, 31, 1, "_C-2009")
smpl @all

' series the members do not have yet are made, to be typed into
freeze(s3) p.sheet z?
if @isobject("z_b") = 0 then
  call fail("the sheet of Z? made no Z_B")
endif
call celltext(s3, 2, 2, "NA")

pool q
call fails("q.sheet x?", "identifiers have not been specified")
