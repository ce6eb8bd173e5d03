' MAKEPCOMP saves scores as series (or a matrix's columns) and loadings in
' the scaling asked, against R (stats/tests/data/make_pca_reference.R).
include ../../../data/tests/programs/_view_checks
include _covariance_data

' Normalised loadings: the loadings are the eigenvectors, the scores z v.
g.makepcomp(eigval=v2, loading=l, score=sg) pc1 pc2
call same("l(2,1)", l(2,1), 0.5818547959536331)
call same("pc1(1)", pc1(1), -1.5483199504200755)
call same("pc2(1)", pc2(1), -0.4948836962691559)
call same("pc1(7)", pc1(7), 1.0611144724562409)
if @isna(pc1(4)) = 0 then
  call fail("pc1(4) should be NA: x is missing there")
endif
if sg.@count <> 2 then
  call fail("the score group holds " + @str(sg.@count) + " series")
endif
' Normalised scores: loadings v sqrt(lambda), scores of unit variance.
g.makepcomp(scale=normscores, loading=l2) q1
call same("l2(2,1)", l2(2,1), 0.91837051738947262)
call same("q1(1)", q1(1), -0.98097377013307363)
' A matrix saves its scores as the columns of a matrix.
matrix(12, 3) m
stom(g, m)
m.makepcomp(score=ms) 2
call same("ms(1,1)", ms(1,1), -1.5483199504200755)
