' SAVE writes a page's series into a databank file of each format the
' extension names; LOAD opens the file again as a new workfile of its own,
' sized from the stored series and holding their values.
include _db_checks
for %e rat trl tsd tsp in7
  wfcreate(wf=src) q 1990 1999
  series x = @trend
  series y = 2 * @trend + 1
  save out.{%e}
  wfclose src
  load out.{%e}
  if @lower(@wfname) <> "out" then seterr "." + %e + " opened as " + @wfname
  endif
  call is("obs of ." + %e, @obsrange, 40)
  call is("x at 1995q3 of ." + %e, @elem(x, "1995q3"), 22)
  call is("y at 1999q4 of ." + %e, @elem(y, "1999q4"), 79)
  if @isobject("resid") and @isobject("c") = 0 then seterr "built-in objects missing"
  endif
  wfclose out
next
