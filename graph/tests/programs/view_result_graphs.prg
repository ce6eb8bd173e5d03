' The result graphs of procedures frozen into graph objects: the filters'
' trend and cycle (with the frequency response for a fixed-length filter
' with gain, without for one that has none) and the four ARMA views of an
' equation, whose saved matrices come with the graph.
include _graph_checks
wfcreate a 1901 1940
series x = @sin(@trend) + @trend / 4
freeze(gh) x.hpf(2) trd @ cyc
call isgraph("gh")
freeze(gb) x.bpf(noncyc=nc) cyc
call isgraph("gb")
freeze(gc) x.bpf(type=cfasym) ca
call isgraph("gc")
if @isobject("trd") = 0 or @isobject("nc") = 0 or @isobject("ca") = 0 then
  call fail("a filter with a graph stored no output")
endif

rndseed 7
series e = nrnd
series y = 0
smpl 1902 1940
y = 0.5 * y(-1) + e
smpl @all
equation ea.ls y c ar(1) ma(1)
freeze(groots) ea.arma(type=roots, save=r)
call isgraph("groots")
if @isobject("r_ar") = 0 or @isobject("r_ma") = 0 then
  call fail("the roots graph saved no roots")
endif
freeze(gacf) ea.arma(type=acf, hrz=6)
call isgraph("gacf")
freeze(gimp) ea.arma(type=imp, hrz=6, imp=1)
call isgraph("gimp")
freeze(gfreq) ea.arma(type=freq)
call isgraph("gfreq")
' The table form is still a table.
freeze(troots) ea.arma(type=roots, t)
if @len(troots.@type) <> @len("TABLE") or troots.@type <> "TABLE" then
  call fail("the table form is a " + troots.@type)
endif
