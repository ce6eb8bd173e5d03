' The component plots of principal components: loadings, scores and
' biplots of groups and matrices, one pane or all pairs, and the loadings
' of a symmetric matrix's eigen view; the likely mistakes in the list and
' the scaling are refused.
include ../../../data/tests/programs/_view_checks
include _covariance_data

freeze(gb) g.pcomp(out=biplot) 1 2 3
freeze(gl) g.pcomp(out=loadings, mult=lt) 1 2 3
freeze(gs) g.pcomp(out=scores, scale=normscores, labels=all, nocenter) 2 3
freeze(gp) g.pcomp(out=biplot, mult=pair, scale=0.3, userscale=2) 1 2 3

matrix(6, 2) mx
for !i = 1 to 6
  mx(!i, 1) = !i
  mx(!i, 2) = (!i - 3) ^ 2
next
freeze(gm) mx.pcomp(out=biplot)

matrix(2, 2) m2 = 1
m2(1, 2) = 0.5
m2(2, 1) = 0.5
sym s2 = m2
freeze(ge) s2.eigen(out=loadings)

for %g gb gl gs gp gm ge
  if @len({%g}.@type) <> @len("GRAPH") or {%g}.@type <> "GRAPH" then
    call fail(%g + " is a " + {%g}.@type)
  endif
next

call fails("freeze(g1) g.pcomp(out=biplot) 1 4", "Illegal index specification")
call fails("freeze(g2) g.pcomp(out=loadings) 2", "Procedure requires")
call fails("freeze(g3) g.pcomp(out=biplot, scale=heavy) 1 2", "for the user loading weight")
call fails("freeze(g4) g.pcomp(out=scores, labels=outlier, labelprob=1.5) 1 2", "for the outlier probability")
