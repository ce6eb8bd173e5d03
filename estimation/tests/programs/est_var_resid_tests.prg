' CORREL, JBERA and WHITE on the VAR(2): the cross-correlations against
' statsmodels' resid_acorr, the normality statistics under the Cholesky
' factor against its test_normality, under the residual correlation and
' covariance against numpy (the joint covariance statistic against the
' quadratic form in the distinct co-moments), and White's tests against
' numpy least squares (make_var_resid_diagnostics.py); the tables; the
' errors.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _var_macrodata
include _var_resid_reference

' Every cell of got against want, where want is not the -1 of an empty cell.
subroutine nearcells(string %what, matrix got, matrix want, scalar tol)
  if @rows(got) <> @rows(want) or @columns(got) <> @columns(want) then
    call fail(%what + " is " + @str(@rows(got)) + " x " + @str(@columns(got)))
  endif
  for !c = 1 to @columns(want)
    for !r = 1 to @rows(want)
      if want(!r, !c) <> -1 then
        call within(%what + "(" + @str(!r) + ", " + @str(!c) + ")", got(!r, !c), want(!r, !c), tol)
      endif
    next
  next
endsub

var v1.ls 1 2 dlgdp dlcons dlinv

freeze(tc) v1.correl(4, bylag, save=cc)
call nearcells("cross-correlations", cc, ref_correl, 1e-9)
if @len(cc.@description) <> @len("Created by v1.correl(4,L)") or cc.@description <> "Created by v1.correl(4,L)" then
  call fail("the correlations are described [" + cc.@description + "]")
endif
call celltext(tc, 1, 1, "VAR Residual Cross-Correlations")
call celltext(tc, 2, 1, "Ordered by: lags")
!h = 0
for !r = 1 to 12
  if @trim(tc(!r, 2)) = "DLGDP" then
    !h = !r
  endif
next
call celltext(tc, !h + 2, 1, "DLGDP")
call celltext(tc, !h + 7, 1, "DLCONS(-1)")
call cellnear(tc, !h + 7, 3, ref_correl(5, 2), 1e-6)
call celltext(tc, !h + 22, 1, "Asymptotic standard error (lag>0): " + @str(1 / @sqrt(v1.@regobs), "f.6"))
v1.correl(4, byvar, save=cv)
' By variable the row of DLCONS(-1) is 5 + 2.
call within("by variable", cv(7, 3), ref_correl(5, 3), 1e-9)

freeze(tj) v1.jbera(factor=chol, save=jc)
call nearcells("Cholesky normality", jc, ref_jb_chol, 1e-8)
call celltext(tj, 2, 1, "Orthogonalization: Cholesky (Lutkepohl)")
!h = 0
for !r = 1 to 40
  if @trim(tj(!r, 2)) = "Jarque-Bera" then
    !h = !r
  endif
next
call cellnear(tj, !h + 6, 2, ref_jb_chol_joint, 1e-5)
call celltext(tj, !h + 6, 3, "6")
if @len(jc.@description) <> @len("Created by v1.jbera(factor=chol)") or jc.@description <> "Created by v1.jbera(factor=chol)" then
  call fail("the statistics are described [" + jc.@description + "]")
endif
freeze(tr) v1.jbera(factor=cor, save=jr)
call nearcells("correlation normality", jr, ref_jb_cor, 1e-8)
call celltext(tr, 2, 1, "Orthogonalization: Residual Correlation (Doornik-Hansen)")
freeze(tv) v1.jbera(factor=cov, save=jv)
call nearcells("covariance normality", jv, ref_jb_cov, 1e-8)
call celltext(tv, 2, 1, "Orthogonalization: Residual Covariance (Urzua)")
call cellnear(tv, !h + 6, 2, ref_jb_cov(4, 1), 1e-4)
call celltext(tv, !h + 6, 3, @str(ref_urzua_df))
' Without structural estimates the structural factor is the Cholesky one.
freeze(ts) v1.jbera(f=svar, save=js)
call celltext(ts, 2, 1, "Orthogonalization: Cholesky (Lutkepohl)")
call within("structural fallback", js(4, 2), ref_jb_chol(4, 2), 1e-10)

freeze(tw) v1.white(save=wh)
call nearcells("White without cross terms", wh, ref_white, 1e-7)
call celltext(tw, 1, 1, "VAR Residual Heteroskedasticity Tests: No Cross Terms (only levels and squares)")
v1.white(c, save=whc)
call nearcells("White with cross terms", whc, ref_white_cross, 1e-7)
freeze(tw2) v1.white(cross)
!h = 0
for !r = 1 to 30
  if @trim(tw2(!r, 1)) = "Dependent" then
    !h = !r
  endif
next
call celltext(tw2, !h, 3, "F(27,172)")
call celltext(tw2, !h, 5, "Chi-sq(27)")
call celltext(tw2, !h + 2, 1, "res1*res1")
call celltext(tw2, !h + 5, 1, "res2*res1")
call celltext(tw2, !h + 7, 1, "res3*res2")

' One equation: the covariance factor's joint statistic has 2 degrees of freedom.
var v0.ls 1 2 dlgdp
freeze(t0) v0.jbera(factor=cov)
!h = 0
for !r = 1 to 40
  if @trim(t0(!r, 2)) = "Jarque-Bera" then
    !h = !r
  endif
next
call celltext(t0, !h + 4, 1, "Joint")
call celltext(t0, !h + 4, 3, "2")

' The residual graphs: one member per equation with its S.E. bands.
freeze(gres) v1.resids
if @len(gres.@type) <> @len("GRAPH") or gres.@type <> "GRAPH" then
  call fail("the residual graphs are a " + gres.@type)
endif
' The graph form (the default) draws the cross-correlograms.
freeze(gcor) v1.correl(4)
if @len(gcor.@type) <> @len("GRAPH") or gcor.@type <> "GRAPH" then
  call fail("the correlogram graph is a " + gcor.@type)
endif
call fails("v1.correl(500)", "Insufficient number of observations")
call fails("v1.jbera(factor=xx)", "Invalid factor option")
call fails("v1.white(save=wh)", "already exists")
var vu
call fails("vu.jbera", "not valid")
call fails("vu.white", "not valid")
call fails("vu.correl(2, bylag)", "not valid")
