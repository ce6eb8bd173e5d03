' Graphs survive a save and a reopen of their workfile: live graphs of
' series come back as graphs tied to their data, a frozen view and a merged
' graph as plain graphs, each under its name.
include _graph_checks
wfcreate a 1990 2009
series x = @trend
series y = x^2
line(n=g1) x y
scat(n=g2) x y
boxplot(n=g3) x y
distplot(n=g5) x @ hist kernel
freeze(g6) x.line
graph g4.merge g1 g2
wfsave graphs
wfclose
wfopen graphs
call isgraph("g1")
call isgraph("g2")
call isgraph("g3")
call isgraph("g4")
call isgraph("g5")
call isgraph("g6")
' A reopened live graph still follows its data.
series y = -x
line(n=g7) x y
call isgraph("g7")
