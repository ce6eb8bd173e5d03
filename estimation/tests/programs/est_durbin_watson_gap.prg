' One Durbin-Watson statistic for an equation whose sample has a gap (cons
' missing in 1959): least squares, the same equation in a System estimated
' by LS, and the weighted fit with unit weights all skip the pair across
' the gap and rescale by n / (1 + pairs), against statsmodels' fit and the
' rule applied to its residuals (data/make_durbin_watson_gap_reference.py);
' statsmodels' own durbin_watson, which differences across the gap, is not
' the answer. An equation without a gap keeps the classical statistic.
include ../../../lang/tests/programs/_fn_checks
wfcreate a 1950 2010
include _durbin_watson_gap_reference
series t = @trend + 1
series gdp = 100 + 2 * t + 5 * sin(0.7 * t)
series z = 10 + cos(1.3 * t) + 0.1 * t
series cons = 5 + 0.8 * gdp + 3 * sin(1.9 * t) + 2 * cos(0.45 * t * t)
smpl 1959 1959
cons = na
smpl @all

equation eq.ls cons c gdp
call within("LS C(1)", eq.@coefs(1), ref_dwgap_c1, 1e-10)
call within("LS C(2)", eq.@coefs(2), ref_dwgap_c2, 1e-10)
call within("LS SSR", eq.@ssr, ref_dwgap_ssr, 1e-10)
call within("LS observations", eq.@regobs, ref_dwgap_n, 0)
call within("LS Durbin-Watson", eq.@dw, ref_dwgap_dw, 1e-10)
if @abs(eq.@dw - ref_dwgap_dw_across) < 1e-4 then
  call fail("LS Durbin-Watson differences across the gap")
endif

series one = 1
equation eqw.ls(w=one) cons c gdp
call within("weighted Durbin-Watson", eqw.@dw, ref_dwgap_dw, 1e-10)

system sys
sys.append cons = c(1) + c(2)*gdp
sys.append gdp = c(3) + c(4)*z
sys.ls
call within("System C(1)", sys.@coefs(1), ref_dwgap_c1, 1e-10)
call within("System SSR(1)", sys.@ssr(1), ref_dwgap_ssr, 1e-10)
call within("System Durbin-Watson(1)", sys.@dw(1), ref_dwgap_dw, 1e-10)
call within("System Durbin-Watson(2)", sys.@dw(2), ref_dwgap_dw2, 1e-10)
equation eq2.ls gdp c z
call within("LS Durbin-Watson without a gap", eq2.@dw, ref_dwgap_dw2, 1e-10)
