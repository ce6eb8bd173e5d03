' The @-members of the estimated objects as an analyst reads them into a
' program, class by class and method by method, against R's estimators
' (data/make_object_members_reference.R): the estimation sample, the rank,
' the ARMA terms, the quantile-regression tests, the fit statistics of a
' state space and of a system, the sample that @FIRST and @LAST look in, a
' VAR's lag order, a row vector's type, the factor chi-square forms, and the
' refusals that name what is meant. Never-estimated objects and a
' re-estimation on another sample are among the rows.
include ../../../lang/tests/programs/_fn_checks
include _object_members_reference

' Equations on Longley.
wfselect longley
equation never
call fails("scalar x = never.@r2", "estimates")
call textscalar("never.@smpl", "")
equation e1.ls employed c gnp_deflator gnp unemployed armed_forces
call textscalar("e1.@smpl", "1947 1962")
call within("@rank", e1.@rank, ref_ls_rank, 0)
call within("@df", e1.@df, ref_ls_df, 0)
call within("@regobs", e1.@regobs, ref_ls_n, 0)
call within("@r2", e1.@r2, ref_ls_r2, 1e-12)
call textscalar("e1.@method", "LS")
' Estimated again over another sample, every member follows.
smpl 1950 @last
e1.ls employed c gnp_deflator gnp unemployed armed_forces
call textscalar("e1.@smpl", "1950 1962")
call within("@regobs after 1950", e1.@regobs, ref_ls50_n, 0)
call within("@r2 after 1950", e1.@r2, ref_ls50_r2, 1e-12)
smpl @all
' Weighted least squares keeps the rank of its regressors.
series w = 1 / gnp
equation ew.ls(w=w) employed c gnp unemployed
call within("weighted @rank", ew.@rank, 3, 0)
' The quasi-likelihood ratio test of the slopes is the one the output
' shows, 2 (V0 - V) / (tau (1 - tau) s), with its chi-square tail.
equation q1.qreg employed c gnp unemployed
call within("qreg @objective", q1.@objective, ref_qreg_objective, 1e-8)
call within("qreg @robjective", q1.@robjective, ref_qreg_robjective, 1e-10)
!qlr = 2 * (q1.@robjective - q1.@objective) / (q1.@sparsity * 0.25)
call within("@qlrstat", q1.@qlrstat, !qlr, 1e-10)
call within("@qlrprob", q1.@qlrprob, 1 - @cchisq(!qlr, 2), 1e-8)
freeze(qout) q1.output
!printed = na
for !r = 1 to 30
  if @instr(qout(!r, 3), "Quasi-LR statistic") > 0 then
    !printed = @val(qout(!r, 5))
  endif
next
call within("@qlrstat as printed", q1.@qlrstat, !printed, 1e-6)
' The members an equation does not have name what is meant.
call fails("scalar x = e1.@pvals(2)", "@CTDIST(@ABS(E1.@TSTATS(i)), E1.@DF)")
call fails("scalar x = e1.@residcov", "E1.@SE ^ 2")

' ARMA terms: the list's, then a bracket's.
wfselect nile
equation ea.ls nile c ar(1) ma(1)
call textscalar("ea.@armaspec", "AR(1) MA(1)")
call textscalar("ea.@extralist", "AR(1) MA(1)")
equation eb.ls nile c ar(1) ar(2)
call textscalar("eb.@armaspec", "AR(1) AR(2)")
equation ec.ls nile c
call textscalar("ec.@armaspec", "")
call textscalar("ec.@extralist", "")

' The state space's fit statistics are those of its one signal.
sspace ss1
ss1.append @signal nile = sv1 + [var = exp(c(1))]
ss1.append @state sv1 = sv1(-1) + [var = exp(c(2))]
ss1.append @param c(1) 9 c(2) 7
ss1.ml(c=1e-10, m=500)
call within("sspace @logl", ss1.@logl, ref_nile_logl, 1e-9)
call within("sspace @ssr", ss1.@ssr, ref_nile_ssr, 1e-5)
call within("sspace @meandep", ss1.@meandep, ref_nile_mean, 1e-12)
call within("sspace @sddep", ss1.@sddep, ref_nile_sd, 1e-12)
call within("sspace @ssr(1)", ss1.@ssr(1), ss1.@ssr, 0)
call fails("scalar x = ss1.@ssr(2)", "Invalid (or no) equation number specified")

' Klein's model I: two-stage least squares, the system by LS, SUR and
' WLS, and a VAR.
wfselect klein
equation k1.tsls cn c p p(-1) (wp + wg) @ c g t wg @trend k(-1) p(-1) x(-1)
call textscalar("k1.@smpl", "1921 1941")
call within("tsls @regobs", k1.@regobs, ref_tsls_n, 0)
call within("tsls P", k1.@coefs(2), ref_tsls_b2, 1e-8)
call within("tsls @se", k1.@se, ref_tsls_se, 1e-8)
call within("tsls @rank", k1.@rank, 4, 0)
system klein
klein.append cn = c(1) + c(2)*p + c(3)*p(-1) + c(4)*(wp + wg)
klein.append i = c(5) + c(6)*p + c(7)*p(-1) + c(8)*k(-1)
klein.append wp = c(9) + c(10)*x + c(11)*x(-1) + c(12)*@trend
for %m ls wls sur
  klein.{%m}
  %want = "ref_sur_logl"
  if @len(%m) <> @len("sur") or %m <> "sur" then
    %want = "ref_ols_logl"
  endif
  !l = {%want}
  call within(%m + " @logl", klein.@logl, !l, 1e-9)
  call within(%m + " @aic", klein.@aic, (2 * ref_sur_ncoef - 2 * !l) / 21, 1e-9)
  call within(%m + " @sc", klein.@schwarz, (ref_sur_ncoef * log(21) - 2 * !l) / 21, 1e-9)
  call within(%m + " @hq", klein.@hq, (2 * ref_sur_ncoef * log(log(21)) - 2 * !l) / 21, 1e-9)
next
if @instr(klein.@spec, "I = C(5) + C(6)*P") = 0 or @instr(klein.@spec, "WP = C(9)") = 0 then
  call fail("the system's @spec is [" + klein.@spec + "]")
endif
' The instrumental methods have no likelihood.
klein.append inst c g t wg @trend k(-1) p(-1) x(-1)
klein.tsls
call givesna("klein.@logl")
call givesna("klein.@aic")
var v1.ls 1 2 cn i
call textscalar("v1.@smpl", "1922 1941")
call within("VAR @lags", v1.@lags, 2, 0)
scalar lagorder = v1.@lags
var v2.ls 1 1 3 4 cn i
call within("VAR @lags of a gap", v2.@lags, 4, 0)
call textscalar("v2.@smpl", "1924 1941")

' The factor model: Bartlett's statistic uses n - 1 once the covariances
' are corrected for their degree of freedom, as the published form does;
' the plain chi-square is n F over the maximum-likelihood covariance.
wfselect cars
factor f1.ml(n=1, conv=1e-12) mpg disp hp wt drat qsec
call within("factor @objective", f1.@objective, ref_fa_f, 1e-6)
call within("factor @chisqdf", f1.@chisqdf, ref_fa_df, 0)
call within("factor @chisq", f1.@chisq, ref_fa_n * ref_fa_f, 1e-6)
factor f2.ml(n=1, conv=1e-12, df) mpg disp hp wt drat qsec
call within("d.f.-corrected @chisq", f2.@chisq, (ref_fa_n - 1) * ref_fa_f, 1e-6)
call within("d.f.-corrected @bartlett", f2.@bartlett, ref_fa_bartlett, 1e-6)
call within("d.f.-corrected @bartlettprob", f2.@bartlettprob, ref_fa_prob, 1e-5)

' @FIRST and @LAST look within the current sample, @FIRSTALL and @LASTALL
' over the page; alpha series alike.
wfcreate q 1950 2000
series x = @trend
x(1) = na
alpha a = "v"
a(1) = ""
smpl 1960q1 @last
call textscalar("x.@first", "1960Q1")
call textscalar("x.@firstall", "1950Q2")
call textscalar("a.@first", "1960Q1")
smpl @first 1980q4
call textscalar("x.@last", "1980Q4")
call textscalar("x.@lastall", "2000Q4")
call textscalar("a.@last", "1980Q4")
smpl @all
call textscalar("x.@first", "1950Q2")

' Types and the members the data objects do not have.
rowvector(3) rv
vector(3) cv
matrix(2, 3) m
svector(4) sv
string st = "abc"
call textscalar("rv.@dtype", "ROWVECTOR")
call textscalar("cv.@dtype", "VECTOR")
call textscalar("m.@dtype", "MATRIX")
call fails("scalar x = m.@rows", "the number of rows is @ROWS(M)")
call fails("scalar x = m.@cols", "@COLUMNS(M)")
call fails("scalar x = sv.@rows", "@ROWS(SV)")
call fails("scalar x = st.@len", "@LEN(ST)")
call fails("scalar x = m.@nosuch", "is not a member or procedure of M")
