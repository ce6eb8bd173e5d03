' The score view's other outputs: the spreadsheet holds the scores that
' MAKESCORES saves, the line graph, scatterplot and biplot are graphs; a
' lagged observable narrows the sample; scatterplots need two factors and
' identifiers must be factors, and a one-factor model has a table but no
' graphs. Partial covariances give no scores to save.
include ../../../data/tests/programs/_view_checks
include _factor_data.prg
factor f.ml(n=2) g
f.makescores s1 s2
freeze(sh) f.scores(out=sheet)
if sh(1, 2) <> "F1" or sh(2, 1) <> "1" or sh(201, 1) <> "200" then
  call fail("spreadsheet headings")
endif
call cellnear(sh, 2, 2, s1(1), 1e-5)
call cellnear(sh, 201, 3, s2(200), 1e-5)

freeze(gl) f.scores(out=graph) 2
freeze(gs) f.scores(out=scat, labels=all)
f.rotate
freeze(gb) f.scores(out=biplot, mult=lt) 2 1
for %g gl gs gb
  if @len({%g}.@type) <> @len("GRAPH") or {%g}.@type <> "GRAPH" then
    call fail(%g + " is a " + {%g}.@type)
  endif
next

freeze(tl) f.scores x1(-1) x2 x3 x4 x5 x6
if tl(7, 1) <> "Sample (adjusted): 2 200" or tl(8, 1) <> "Included observations: 199 after adjustments" then
  call fail("the lagged observable's sample: " + tl(7, 1) + " / " + tl(8, 1))
endif

call fails("freeze(b1) f.scores(out=scat) 1", "at least two scores")
call fails("freeze(b2) f.scores(out=graph) 3", "for score identifiers")
factor fone.ml(n=1) g
freeze(t1) fone.scores
call fails("freeze(b3) fone.scores(out=graph)", "Procedure requires")
factor fp.ml(n=2) x1 x2 x3 x4 x5 x6 @partial f1
call fails("fp.makescores p1 p2", "for factor models estimated from partial covariances")
