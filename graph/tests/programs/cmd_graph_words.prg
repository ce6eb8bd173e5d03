' The graph command words draw the listed series without a group: a name
' from N= or from the GRAPH declaration keeps the graph in the page and no
' window opens; MERGE joins existing graphs under a new name.
include _graph_checks
wfcreate a 1990 1999
series x = @trend
series y = x^2
series z = -x
scat(n=g1) x y
call isgraph("g1")
line(n=g2, m) x y z
call isgraph("g2")
graph g3.bar x y
call isgraph("g3")
graph g4.merge g1 g2
call isgraph("g4")
' Nothing to merge makes nothing.
graph g5.merge
if @isobject("g5") then
  call fail("an empty merge made g5")
endif
' A graph view of a series frozen under a name.
freeze(g6) x.line
call isgraph("g6")
' Layer elements after " @ ": a histogram and a kernel density of x.
distplot(n=g7) x @ hist kernel
call isgraph("g7")
boxplot(n=g8) x y
call isgraph("g8")
