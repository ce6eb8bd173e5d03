' Options as users type them: with blanks or tabs around "=", the name or
' the value in other cases, each spelling of NAME=VALUE gives the result of
' NAME=VALUE (_option_spellings), and that result is the one NAME=VALUE
' asks for: the statistic against its reference (make_spec_tests_reference.R,
' make_breakpoint_tests_reference.R, make_var_resid_diagnostics.py), or a
' closed form (weighted least squares by hand, k-class with k = 1 is two-stage
' least squares).
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _spec_test_checks
include _option_spellings

include _spec_tests_reference
equation eq1.ls y c x1 x2

' HETTEST's TYPE= and LAGS=: White's test, and the ARCH test of four lags.
call samespellings("freeze(_T_) eq1.hettest(_O_)", "type", "white", "", 0)
freeze(tw) eq1.hettest(type = white)
call testhead(tw, "Heteroskedasticity Test: White", "EQ1", "Test regressors: X1 X2 X1^2 X1*X2 X2^2")
call statrow(tw, 6, "F-statistic", ref_white_f, "(5, 54)", ref_white_pf)
call samespellings("freeze(_T_) eq1.hettest(type=arch, _O_)", "lags", "4", "", 0)
freeze(ta) eq1.hettest(type=arch, lags = 4)
call statrow(ta, 6, "F-statistic", ref_arch4_f, "(4, 51)", ref_arch4_pf)

' Observation weights: weights that are inverse variances are least squares
' on rows multiplied by the weight's square root.
equation eqh.ls y*@sqrt(wv) @sqrt(wv) x1*@sqrt(wv) x2*@sqrt(wv)
call samespellings("equation eqw.ls(_O_, wtype=ivar) y c x1 x2", "w", "wv", "eqw.@coefs(2)", 0)
call samespellings("equation eqw.ls(w=wv, _O_) y c x1 x2", "wtype", "ivar", "eqw.@coefs(3)", 0)
equation eqw.ls(w = wv, wtype = ivar) y c x1 x2
for !i = 1 to 3
  call within("weighted coefficient " + @str(!i), eqw.@coefs(!i), eqh.@coefs(!i), 1e-10)
next

' The instrumental estimators' settings: k-class with k = 1 is two-stage
' least squares, GMM's covariance and iteration words are read whole.
equation eqt.tsls y c x1 x2 @ c x1 x3
call samespellings("equation eqk.liml(_O_) y c x1 x2 @ c x1 x3", "kclass", "1", "eqk.@coefs(3)", 0)
equation eqk.liml(kclass = 1) y c x1 x2 @ c x1 x3
for !i = 1 to 3
  call within("k-class coefficient " + @str(!i), eqk.@coefs(!i), eqt.@coefs(!i), 1e-9)
next
call samespellings("equation eqg.gmm(_O_) y c x1 x2 @ c x1 x3 x2", "gmmiter", "onestep", "eqg.@stderrs(2)", 0)
call samespellings("equation eqg.gmm(_O_) y c x1 x2 @ c x1 x3 x2", "instwgt", "white", "eqg.@stderrs(2)", 0)
call fails("equation eqg.gmm(gmmiter = twice) y c x1 x2 @ c x1 x3 x2", "GMMITER=TWICE")

' The coefficient ellipse reads its settings by the same rule.
call samespellings("eq1.cellipse(_O_, ind=line) c(2), c(3)", "size", "0.9", "", 0)
call samespellings("eq1.cellipse(size=0.9, _O_) c(2), c(3)", "ind", "shade", "", 0)

' UBREAK's TRIM=: the Quandt-Andrews test with only X1 varying at 10 per
' cent trimming against strucchange.
include _breakpoint_tests_reference
equation eq1.ls y c x1 x2
call samespellings("freeze(_T_) eq1.ubreak(_O_) x1", "trim", "10", "", 0)
freeze(tq) eq1.ubreak(trim = 10) x1
call celltext(tq, 3, 1, "Null Hypothesis: No breakpoints within 10% trimmed data")
call celltext(tq, 7, 1, "Number of breaks compared: " + @str(ref_qax1_count))
call cellnear(tq, 10, 2, ref_qax1_supF, 1e-5 * ref_qax1_supF)

' The VAR's JBERA (FACTOR=, SAVE=) and IMPULSE (SAVE=): the saved
' statistics against statsmodels' and numpy's.
include _var_macrodata
include _var_resid_reference
var v1.ls 1 2 dlgdp dlcons dlinv
call samespellings("freeze(_T_) v1.jbera(_O_)", "factor", "cor", "", 0)
call samespellings("v1.jbera(factor=cor, _O_)", "save", "jr", "jr(2, 1)", 1)
freeze(tr) v1.jbera(factor = cor, save = jr)
call celltext(tr, 2, 1, "Orthogonalization: Residual Correlation (Doornik-Hansen)")
for !r = 1 to 3
  call within("correlation normality skewness " + @str(!r), jr(!r, 1), ref_jb_cor(!r, 1), 1e-8)
next
call samespellings("v1.impulse(10, _O_)", "save", "ro", "ro(3, 2)", 1)
call samespellings("v1.impulse(10, se=a, _O_)", "sesave", "rose", "rose(3, 2)", 1)
call samespellings("v1.arroots(_O_)", "save", "rr", "rr(2, 1)", 1)

' The Hodrick-Prescott filter's LAMBDA= is the smoothing number given alone.
dlgdp.hpf(1600) hpn
call samespellings("dlgdp.hpf(_O_) hpt", "lambda", "1600", "@sum((dlgdp - hpt)^2)", 0)
call within("the cycle by LAMBDA=", @sum((dlgdp - hpt)^2), @sum((dlgdp - hpn)^2), 1e-12)
dlgdp.hpf(10) hpn
if @abs(@sum((dlgdp - hpt)^2) - @sum((dlgdp - hpn)^2)) < 1e-8 then
  call fail("the trend does not depend on lambda")
endif

' STATBY's quantile: the table holds the quantile's column only when the
' setting is read.
series cls = @trend < 100
call samespellings("freeze(_T_) dlgdp.statby(mean, _O_) cls", "quant", "0.25", "", 0)
