' The residual graph of an equation frozen into a graph object; an
' equation without estimates has no residuals to graph.
include _graph_checks
wfcreate u 20
series x = @trend
series y = 1 + 2 * x + 1 - 2 * (@mod(x + 1, 4) >= 2)
equation eq.ls y c x
freeze(gr) eq.resids
call isgraph("gr")
equation e0
call fails("freeze(g0) e0.resids", "specification is incomplete")
if @isobject("g0") then
  call fail("a failed residual graph left g0")
endif
