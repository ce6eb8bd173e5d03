' Seasonal graphs of quarterly data: the panel form and, with M, one line
' per season; the likely mistakes are a page of another frequency and too
' short a span.
include _graph_checks
wfcreate q 1990q3 1994q2
series x = @trend
seasplot(n=g1) x
call isgraph("g1")
seasplot(n=g2, m) x
call isgraph("g2")
smpl 1990q3 1991q4
call fails("seasplot(n=bad1) x", "requires at least 2 years of data")
smpl @all
wfcreate a 1990 2000
series y = @trend
call fails("seasplot(n=bad2) y", "only for semi-annual, quarterly and monthly data")
if @isobject("bad2") then
  call fail("a refused seasonal graph left bad2")
endif
