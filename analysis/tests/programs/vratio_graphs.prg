' The graph output of the variance ratio test: the ratios of the periods
' between their two-standard-error bands, titled by the method and the
' data (the numbers are the table's, checked against numpy in
' vratio_reference; the graph's own values in graph_tests'
' VratioGraphs); on a panel page one graph per cross-section with data,
' titled by its label, or one graph of the stacked test.
include _independence_checks
include ../../../graph/tests/programs/_shown_text
wfcreate u 60
rndseed 5
series x = 50 + @cumsum(nrnd)
freeze(g1) x.vratio(out=graph) 2 4 8
if @len(g1.@type) <> @len("GRAPH") or g1.@type <> "GRAPH" then
  call fail("the graph output is a " + g1.@type)
endif
g1.save(t=eps) g1
call readshown("g1.eps")
call shows("Variance Ratio Statistic for X with Robust")
call shows("2*S.E. Bands")
call shows("Variance Ratio Statistic")
freeze(g2) x.vratio(method=sign, data=exp, out=graph) 2 4
g2.save(t=eps) g2
call readshown("g2.eps")
call shows("Sign Variance Ratio Test for Log X with ")

wfcreate a 1901 1960 3
rndseed 3
series x = @cumsum(nrnd)
x = @recode(@crossid = 2, na, x)
freeze(gp) x.vratio(iid, out=graph) 2 4
gp.save(t=eps) gp
call readshown("gp.eps")
call shows("Variance Ratio Statistic for X with")
freeze(gs) x.vratio(stack, out=graph) 2 4
if @len(gs.@type) <> @len("GRAPH") or gs.@type <> "GRAPH" then
  call fail("the stacked graph is a " + gs.@type)
endif
' a graph output with periods that are not whole numbers is refused as the table is
call fails("x.vratio(out=graph) 2 2.5", "for the user-specified number of periods")
