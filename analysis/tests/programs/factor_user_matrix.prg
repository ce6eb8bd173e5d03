' Factor estimation of a user symmetric matrix of exact two-factor form
' S = L L' + Psi: every method that fits the model returns Psi and L L'.
wfcreate u 100
matrix(6, 2) lam
lam.fill(b=r) .8, .1, .7, .2, .6, .3, .2, .7, .1, .8, .3, .5
vector psi = @filledvector(6, 1) - @getmaindiagonal(lam * @transpose(lam))
sym s = @implode(lam * @transpose(lam) + @makediagonal(psi))
factor fml.ml(n=2, conv=1e-12) s 100
factor fgls.gls(n=2, conv=1e-12) s 100
factor fuls.uls(n=2, conv=1e-12) s 100
!worst = 0
for %f fml fgls fuls
  if {%f}.@nvars <> 6 or {%f}.@nfactors <> 2 or {%f}.@obs <> 100 then
    seterr "counts of the estimation"
  endif
  vector u = {%f}.@unique
  matrix l = {%f}.@loadings
  !worst = @max(@abs(u - psi))
  if !worst > 1e-6 then
    seterr "uniquenesses"
  endif
  if @max(@abs(l * @transpose(l) - lam * @transpose(lam))) > 1e-6 then
    seterr "common part"
  endif
  if @abs({%f}.@objective) > 1e-10 then
    seterr "objective"
  endif
next
if fml.@method <> "ML" or fgls.@spec <> "S 100 1" then
  seterr "member texts"
endif
' PACE on one exact factor of four variables: psi_i = s_ii - s_ia s_ib / s_ab
' is 1 - l_i^2 exactly, and the loadings are l.
vector(4) l1
l1.fill .9, .8, .7, .6
sym s1 = @implode(l1 * @transpose(l1) + @makediagonal(@filledvector(4, 1) - @getmaindiagonal(l1 * @transpose(l1))))
factor fp.pace(n=1) s1 50
if @max(@abs(fp.@unique - (@filledvector(4, 1) - @getmaindiagonal(l1 * @transpose(l1))))) > 1e-10 then
  seterr "PACE uniquenesses"
endif
if @max(@abs(fp.@loadings - l1)) > 1e-10 then
  seterr "PACE loadings"
endif
' Principal components: the loadings are the leading eigenvector times the
' root of its eigenvalue.
factor fc
fc.pcomp(n=1) s1 50
vector v1 = @columnextract(@eigenvectors(s1), 4)
vector ev = @eigenvalues(s1)
matrix lc = fc.@loadings
if @max(@abs(@abs(lc) - @abs(v1) * @sqrt(ev(4)))) > 1e-10 or fc.@method <> "PC" then
  seterr "principal components"
endif
