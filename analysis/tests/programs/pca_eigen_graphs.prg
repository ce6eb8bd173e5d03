' The eigenvalue graphs of a principal components view: the scree plot
' alone, the three graphs together, the saved eigenvalues with a graph;
' no retained component is an error.
include ../../../data/tests/programs/_view_checks
include _covariance_data

freeze(gs) g.pcomp(out=graph, eigval=v)
freeze(ga) g.pcomp(out=graph, scree, diff, cproport)
freeze(gd) g.pcomp(out=graph, diff)
for %g gs ga gd
  if @len({%g}.@type) <> @len("GRAPH") or {%g}.@type <> "GRAPH" then
    call fail(%g + " is a " + {%g}.@type)
  endif
next
call same("v(1)", v(1), 2.4911887235636492)

matrix(2, 2) m2 = 1
m2(1, 2) = 0.5
m2(2, 1) = 0.5
sym s2 = m2
freeze(ge) s2.eigen(out=graph, diff)
if @len(ge.@type) <> @len("GRAPH") or ge.@type <> "GRAPH" then
  call fail("the eigen view's graph is a " + ge.@type)
endif

call fails("freeze(g0) g.pcomp(out=graph, mineigen=100)", "of retained components specified")

