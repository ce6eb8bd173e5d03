' The loadings graph of a factor object: the first two factors by
' default, the rotated loadings once a rotation exists or the unrotated
' ones when asked, three factors as a lower triangle; too few or bad
' factor numbers and a one-factor model are refused.
include ../../../data/tests/programs/_view_checks
include _factor_data.prg
factor f.ml(n=2) x1 x2 x3 x4 x5 x6
freeze(g1) f.loadings(graph)
f.rotate(method=promax)
freeze(g2) f.loadings(graph, mult=pair, nocenter) 1 2
freeze(g3) f.loadings(graph, unrotated) 2 1
factor f3.pf(n=3) x1 x2 x3 x4 x5 x6 f1 f2
freeze(g4) f3.loadings(graph, mult=lt) 1 2 3
for %g g1 g2 g3 g4
  if @len({%g}.@type) <> @len("GRAPH") or {%g}.@type <> "GRAPH" then
    call fail(%g + " is a " + {%g}.@type)
  endif
next

call fails("freeze(b1) f.loadings(graph) 1 3", "for loadings identifiers")
call fails("freeze(b2) f.loadings(graph) 2", "at least two loadings")
factor fone.ml(n=1) x1 x2 x3 x4 x5 x6
call fails("freeze(b3) fone.loadings(graph)", "Procedure requires")
