' AUTO, the Breusch-Godfrey serial correlation LM test, on the fixture of
' make_spec_tests_reference.R: one and two lags of a least-squares equation
' against lmtest::bgtest (fill = 0), the weighted equation (bgtest of the
' transformed model), an AR(1) model (the derivatives of its fitted values
' by conditional least squares) and an NLS equation (the Gauss-Newton
' regressors of nls); the table's form with its test equation, the letter
' form TEST(S, 2), FREEZE, PRINT and SAVE. The estimates, the coefficient
' vector and RESID are as they were afterwards.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _spec_test_checks
include _spec_tests_reference

equation eq1.ls y c x1 x2
series resid_before = resid
scalar coef2 = eq1.@coefs(2)
c(2) = 99

freeze(t2) eq1.auto(2)
call testhead(t2, "Breusch-Godfrey Serial Correlation LM Test", "EQ1", "Null hypothesis: No serial correlation at up to 2 lags")
call statrow(t2, 6, "F-statistic", ref_bg2_f, "(2, 55)", ref_bg2_pf)
call statrow(t2, 7, "Obs*R-squared", ref_bg2_obsr2, "2", ref_bg2_pobsr2)
' Two blank rows, then the test equation with its own sample lines and note.
call celltext(t2, 8, 1, "")
call celltext(t2, 9, 1, "")
call celltext(t2, 10, 1, "Test Equation:")
call celltext(t2, 11, 1, "Dependent Variable: RESID")
call celltext(t2, 12, 1, "Method: Least Squares")
call celltext(t2, 14, 1, "Sample: 1 60")
call celltext(t2, 15, 1, "Included observations: 60")
call celltext(t2, 16, 1, "Presample missing value lagged residuals set to zero.")
call celltext(t2, 18, 1, "Variable")
call celltext(t2, 20, 1, "C")
call celltext(t2, 22, 1, "X2")
call celltext(t2, 23, 1, "RESID(-1)")
call celltext(t2, 24, 1, "RESID(-2)")

' One lag when none is given, and the letter form.
freeze(t1) eq1.auto
call celltext(t1, 3, 1, "Null hypothesis: No serial correlation at up to 1 lag")
call statrow(t1, 6, "F-statistic", ref_bg1_f, "(1, 56)", ref_bg1_pf)
call statrow(t1, 7, "Obs*R-squared", ref_bg1_obsr2, "1", ref_bg1_pobsr2)
freeze(ts) eq1.test(s, 2)
call statrow(ts, 6, "F-statistic", ref_bg2_f, "(2, 55)", ref_bg2_pf)

' Nothing the test estimated stays behind.
call within("coef 2 after AUTO", eq1.@coefs(2), coef2, 0)
call within("c(2) after AUTO", c(2), 99, 0)
for !i = 1 to 60
  call within("RESID after AUTO", resid(!i), resid_before(!i), 0)
next

' The weighted equation tests its weighted residuals and regressors.
equation eqw.ls(w=wv, wtype=ivar, wscale=none) y c x1 x2
freeze(tw) eqw.auto(2)
call statrow(tw, 6, "F-statistic", ref_wbg2_f, "(2, 55)", ref_wbg2_pf)
call statrow(tw, 7, "Obs*R-squared", ref_wbg2_obsr2, "2", ref_wbg2_pobsr2)

' ARMA terms: the derivatives by C, X1 and AR(1) are the regressors.
equation eqa.ls(c=1e-10) y c x1 ar(1)
call within("AR(1) estimate", eqa.@coefs(3), ref_ar_rho, 1e-6)
freeze(ta) eqa.auto(2)
call statrow(ta, 6, "F-statistic", ref_arbg2_f, "(2, 54)", ref_arbg2_pf)
call statrow(ta, 7, "Obs*R-squared", ref_arbg2_obsr2, "2", ref_arbg2_pobsr2)
call celltext(ta, 14, 1, "Sample (adjusted): 2 60")
call celltext(ta, 22, 1, "AR(1)")

' NLS: the derivatives of the fitted values by C(1), C(2) and C(3).
equation eqn.ls(c=1e-10) y2 = c(1) + c(2)*exp(c(3)*x1)
call within("C(3) estimate", eqn.@coefs(3), ref_nl_c3, 1e-6)
freeze(tn) eqn.auto(2)
call statrow(tn, 6, "F-statistic", ref_nlbg2_f, "(2, 55)", ref_nlbg2_pf)
call statrow(tn, 7, "Obs*R-squared", ref_nlbg2_obsr2, "2", ref_nlbg2_pobsr2)
call celltext(tn, 22, 1, "C(3)")

print eq1.auto(2)
t2.save(t=csv) auto2.csv
show eq1.auto(1)
