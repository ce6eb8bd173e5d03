' A live graph whose updating is switched off behaves as a frozen graph:
' its type words change the type in place, the types only data can make
' are refused, and UPDATE says that updating is off. Switched on again, a
' type word builds the graph from the data once more.
include _graph_checks
wfcreate a 1990 1999
series x = @trend
series y = x^2
line(n=g1) x y
g1.distplot
g1.setupdate(off)
g1.xyline
g1.bar(s)
call fails("g1.distplot", "only supported on graphs that are linked to data")
call fails("g1.update", "updating disabled")
call isgraph("g1")
g1.setupdate(m)
g1.update
g1.distplot
' A frozen view of a series is linked to no data.
freeze(g2) x.line
call fails("g2.update", "not linked")
