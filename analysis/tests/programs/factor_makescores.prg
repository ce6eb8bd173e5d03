' Factor scores of a two-factor ML solution, checked by their defining
' properties: regression W = S^-1 L, Bartlett W'L = I, Anderson-Rubin
' scores uncorrelated with unit variance, coarse loadings in {-1, 0, 1};
' a factor index saves one series under the factor's name; an NA
' observable gives NA scores.
include _factor_data.prg
factor f.ml(n=2) g
matrix l = f.@loadings
sym r = f.@cov
f.makescores(coefout=wr) s1 s2
if @max(@abs(wr - @inverse(r) * l)) > 1e-10 then
  seterr "regression coefficients"
endif
' The score of the first observation from the standardised data.
scalar sc = 0
for !i = 1 to 6
  sc = sc + wr(!i, 1) * (x{!i}(1) - @mean(x{!i})) / @sqrt(@var(x{!i}))
next
if @abs(s1(1) - sc) > 1e-8 then
  seterr "score of an observation"
endif
f.makescores(coef=bartlett, coefout=wb) b1 b2
if @max(@abs(@transpose(wb) * l - @identity(2))) > 1e-10 then
  seterr "Bartlett coefficients"
endif
f.makescores(coef=anderson, moments=obs, coefout=wa) a1 a2
if @abs(@cor(a1, a2)) > 1e-8 or @abs(@var(a1) - 1) > 1e-8 then
  seterr "Anderson-Rubin scores"
endif
f.makescores(coef=green, coefout=wg) g1 g2
if @max(@abs(wg - wa)) > 1e-10 then
  seterr "Green equals Anderson-Rubin without rotation"
endif
f.makescores(type=loadings, cutoff=.5, coefout=wc) c1 c2
for !i = 1 to 6
  for !j = 1 to 2
    scalar want = 0
    if l(!i, !j) > .5 then
      want = 1
    endif
    if l(!i, !j) < -.5 then
      want = -1
    endif
    if wc(!i, !j) <> want then
      seterr "coarse loadings"
    endif
  next
next
f.factnames verbal spatial
f.makescores 2
if @isobject("spatial") = 0 or @isobject("verbal") = 1 then
  seterr "one series under the factor's name"
endif
x1(5) = na
f.makescores n1 n2
if @isna(n1(5)) = 0 or @isna(n1(6)) = 1 then
  seterr "NA observable"
endif
