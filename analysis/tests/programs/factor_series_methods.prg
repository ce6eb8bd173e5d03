' Factor estimation from series: the observed matrix is the group's
' correlation matrix, the same model fitted to that matrix as a user matrix
' gives the same estimates, and each method keeps its defining identities.
include _factor_data.prg
factor f.ml(n=2, conv=1e-10) x1 x2 x3 x4 x5 x6
sym r = @cor(g)
if @max(@abs(f.@cov - r)) > 1e-12 or f.@obs <> 200 or f.@nvars <> 6 then
  seterr "observed matrix"
endif
factor fu.ml(n=2, conv=1e-10) r 200
if @max(@abs(f.@unique - fu.@unique)) > 1e-9 or @abs(f.@objective - fu.@objective) > 1e-12 then
  seterr "series and user matrix disagree"
endif
' The independence model (index 0) of a correlation matrix under ML: -ln|R|.
if @abs(f.@objective(0) + log(@det(r))) > 1e-10 then
  seterr "independence discrepancy"
endif
' ML fits the observed variances: communality plus uniqueness is 1.
if @max(@abs(f.@communal + f.@unique - @filledvector(6, 1))) > 1e-8 then
  seterr "ML fitted variances"
endif
if @max(@abs(@getmaindiagonal(f.@fitted) - @filledvector(6, 1))) > 1e-8 then
  seterr "fitted diagonal"
endif
' Principal factors: each uniqueness is what the loadings leave of the variance.
f.pf(n=2)
if @max(@abs(f.@communal + f.@unique - @filledvector(6, 1))) > 1e-12 or f.@method <> "PF" then
  seterr "principal factors"
endif
' Iterated principal factors from 0.6 of the diagonal.
f.ipf(priors=frac, priorfrac=.6, heywood=zero)
if @max(@abs(f.@iunique - @filledvector(6, .4))) > 1e-12 or f.@method <> "IPF" then
  seterr "fraction priors"
endif
if @instr(f.@options, "PRIORFRAC=.6") = 0 or @instr(f.@options, "HEYWOOD=ZERO") = 0 then
  seterr "ipf options"
endif
' Principal components with the Kaiser rule: eigenvalues of R above 1.
f.pcomp(n=kaiser)
vector ev = @eigenvalues(r)
!k = 0
for !i = 1 to 6
  if ev(!i) >= 1 then
    !k = !k + 1
  endif
next
if f.@nfactors <> !k or @max(@abs(f.@iunique)) <> 0 then
  seterr "principal components"
endif
' PACE with parallel analysis: the seed is recorded, a re-estimation repeats k.
factor p.pace(n=parallel, pnreps=200, pseed=5) x1 x2 x3 x4 x5 x6
!k = p.@nfactors
if @instr(p.@options, "PSEED=5") = 0 or @instr(p.@options, "PRNG=") = 0 then
  seterr "parallel analysis options"
endif
' Without a seed one is drawn and stored; the stored options repeat the run.
factor q.pace(n=parallel, pnreps=50) x1 x2 x3 x4 x5 x6
%o = q.@options
!kq = q.@nfactors
q.pace({%o})
if @instr(q.@options, "PSEED=") = 0 or q.@nfactors <> !kq or !k < 1 then
  seterr "parallel analysis repeat"
endif
factest(method=gls, n=map) x1 x2 x3 x4 x5 x6
