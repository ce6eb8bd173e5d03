' The fit statistics of an exact two-factor correlation matrix estimated
' by ML: the model fits (F = 0), so its chi-square, RMSEA and residual
' root vanish, GFI is 1 and CFI 1; the independence model (index 0) has
' the discrepancy -log|S| and its chi-square tail from @chisq.
wfcreate u 100
matrix(6, 2) lam
lam.fill(b=r) .8, .1, .7, .2, .6, .3, .2, .7, .1, .8, .3, .5
vector psi = @filledvector(6, 1) - @getmaindiagonal(lam * @transpose(lam))
sym s = @implode(lam * @transpose(lam) + @makediagonal(psi))
factor f.ml(n=2, conv=1e-12) s 100
scalar n1 = 100 - f.@ncondition
if f.@params <> 17 or f.@params(0) <> 6 or f.@chisqdf <> 4 or f.@chisqdf(0) <> 15 then
  seterr "parameters and degrees of freedom"
endif
if @abs(f.@pratio - 4 / 15) > 1e-15 then
  seterr "parsimony ratio"
endif
if @abs(f.@chisq) > 1e-8 or f.@rmsea <> 0 or @abs(f.@rmsr) > 1e-8 or @abs(f.@gfi - 1) > 1e-8 then
  seterr "a model that fits"
endif
if f.@cfi <> 1 then
  seterr "comparative index of a model that fits"
endif
scalar f0 = -log(@det(s))
if @abs(f.@objective(0) - f0) > 1e-10 or @abs(f.@chisq(0) - n1 * f0) > 1e-8 then
  seterr "independence chi-square"
endif
if @abs(f.@chisqprob(0) - @chisq(n1 * f0, 15)) > 1e-12 then
  seterr "independence probability"
endif
' Bartlett's factor for the independence model, and RMSEA from its
' non-centrality.
scalar b0 = (100 - f.@ncondition - 17 / 6) * f0
if @abs(f.@bartlett(0) - b0) > 1e-8 then
  seterr "independence Bartlett chi-square"
endif
if @abs(f.@rmsea(0) - @sqrt((n1 * f0 - 15) / n1 / 15)) > 1e-10 then
  seterr "independence RMSEA"
endif
' The normed index 1 - C/C0 and the criteria relative to the saturated model.
if @abs(f.@nfi - (1 - f.@chisq / f.@chisq(0))) > 1e-12 then
  seterr "normed index"
endif
if @abs(f.@aic - (2 * 17 + n1 * f.@objective) / 100 + 2 * 21 / 100) > 1e-10 then
  seterr "Akaike criterion"
endif
if @abs(f.@ecvi(0) - (n1 * f0 + 12) / n1) > 1e-10 then
  seterr "independence ECVI"
endif
