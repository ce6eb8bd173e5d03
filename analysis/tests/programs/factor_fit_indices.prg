' The fit indices of a two-factor ML model that no other program reads,
' for the model and (index 0) the independence model. The observed matrix
' is the sample covariance matrix of data/factor_six.csv given as a user
' matrix of 200 observations with a d.f. adjustment of 1, so that the
' effective size is n' = 199 = N - 1 as in R's factanal. The numbers are
' R's, from factor_members_reference.R: factanal's STATISTIC and PVAL for
' the Bartlett chi-square and its probability, and the published formulas
' on factanal's fitted correlation matrix for the rest (the standardized
' RMSR over the off-diagonal residual correlations; Joreskog and Sorbom's
' AGFI; the non-centrality chi-square - df; Steiger's Gamma Hat; McDonald's
' non-centrality; Tucker-Lewis NNFI; Bollen's RFI and IFI).
include ../../../lang/tests/programs/_fn_checks
wfopen data/factor_six.csv
group g x1 x2 x3 x4 x5 x6
sym s = @covs(g)
factor f.ml(n=2, conv=1e-12) s 200 1
if f.@ncondition <> 1 or f.@obs <> 200 then
  call fail("the user matrix's observations and d.f. adjustment")
endif
call within("f.@bartlett", f.@bartlett, 4.65450648029154, 1e-6)
call within("f.@bartlettprob", f.@bartlettprob, 0.324618014034299, 1e-6)
call within("f.@bartlettprob(0)", f.@bartlettprob(0), 9.10240944769041e-76, 1e-6)
call within("f.@srmsr", f.@srmsr, 0.019512097722488, 1e-6)
call within("f.@srmsr(0)", f.@srmsr(0), 0.415839079108534, 1e-9)
call within("f.@agfi", f.@agfi, 0.959744263902831, 1e-7)
call within("f.@noncent", f.@noncent, 0.754046824181433, 1e-5)
call within("f.@noncent(0)", f.@noncent(0), 390.201836535673, 1e-9)
call within("f.@gammahat", f.@gammahat, 0.998738533301133, 1e-8)
call within("f.@gammahat(0)", f.@gammahat(0), 0.604739555687027, 1e-9)
call within("f.@mdnoncent", f.@mdnoncent, 0.998107203592255, 1e-8)
call within("f.@mdnoncent(0)", f.@mdnoncent(0), 0.375158519201349, 1e-9)
call within("f.@nnfi", f.@nnfi, 0.992753300149007, 1e-7)
call within("f.@rfi", f.@rfi, 0.956002974361863, 1e-7)
call within("f.@ifi", f.@ifi, 0.998120529978894, 1e-7)
' The same matrix scaled by 4 (a change of units) leaves every index as it is.
sym s4 = 4 * s
factor f4.ml(n=2, conv=1e-12) s4 200 1
if @abs(f4.@srmsr - f.@srmsr) > 1e-9 or @abs(f4.@gammahat(0) - f.@gammahat(0)) > 1e-9 or @abs(f4.@ifi - f.@ifi) > 1e-9 then
  call fail("the indices depend on the units")
endif

' A model that fits exactly (an exact two-factor correlation matrix, N = 100
' and the default d.f. adjustment of 1): chi-square 0 and so non-centrality
' -df = -4; Gamma Hat p / (p - 8/99), McDonald exp(4/198); the probabilities
' are 1.
matrix(6, 2) lam
lam.fill(b=r) .8, .1, .7, .2, .6, .3, .2, .7, .1, .8, .3, .5
vector psi = @filledvector(6, 1) - @getmaindiagonal(lam * @transpose(lam))
sym e = @implode(lam * @transpose(lam) + @makediagonal(psi))
factor fe.ml(n=2, conv=1e-12) e 100
if fe.@ncondition <> 1 then
  call fail("the default d.f. adjustment of a user matrix")
endif
call within("fe.@noncent", fe.@noncent, -4, 1e-7)
call within("fe.@gammahat", fe.@gammahat, 6 / (6 - 8 / 99), 1e-9)
call within("fe.@mdnoncent", fe.@mdnoncent, @exp(4 / 198), 1e-9)
call within("fe.@bartlettprob", fe.@bartlettprob, 1, 1e-9)
call within("fe.@srmsr", fe.@srmsr, 0, 1e-8)
call within("fe.@agfi", fe.@agfi, 1, 1e-8)

' Without a number of observations the chi-square family is NA; the
' standardized RMSR needs none.
factor fn.ml(n=2, conv=1e-12) s
if not @isna(fn.@bartlettprob) or not @isna(fn.@noncent) or not @isna(fn.@gammahat) or not @isna(fn.@nnfi) or not @isna(fn.@ifi) then
  call fail("indices without observations")
endif
call within("fn.@srmsr", fn.@srmsr, 0.019512097722488, 1e-6)
' Index 1 names no model: it is not a member.
call fails("scalar q = f.@nnfi(1)", "is not a member or procedure of")
factor fu
call fails("scalar q = fu.@agfi", "Equation estimates are invalid or nonexistent")
