' CHOW, the Chow breakpoint test, and the Chow forecast test (CHOW(F),
' CHOWFORECAST, TEST(B) and TEST(F)) on the fixture of
' make_breakpoint_tests_reference.R: one date with every regressor varying
' (strucchange's sctest Chow F and anova of the interacted lm), two dates,
' a vary list after "@", White's covariance in the Wald statistic
' (sandwich::vcovHC HC1), inverse-variance weights, AR(1) errors, a probit by the likelihood ratio alone, and the
' forecast test's F and LR from the two lm fits; FREEZE and PRINT of each
' table. The estimates and the coefficient vector are as they were
' afterwards.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _spec_test_checks
include _breakpoint_tests_reference

equation eq1.ls y c x1 x2
scalar coef2 = eq1.@coefs(2)
c(2) = 99

freeze(t1) eq1.chow 1970q1
call celltext(t1, 1, 1, "Chow Breakpoint Test: 1970Q1")
call celltext(t1, 2, 1, "Equation: EQ1")
call celltext(t1, 3, 1, "Null Hypothesis: No breaks at specified breakpoints")
call celltext(t1, 4, 1, "Varying regressors: All equation variables")
call celltext(t1, 5, 1, "Equation Sample: 1960Q1 1979Q4")
call statrow(t1, 8, "F-statistic", ref_chow1_f, "(3, 74)", ref_pchow1_f)
call statrow(t1, 9, "Log likelihood ratio", ref_chow1_lr, "3", ref_pchow1_lr)
call statrow(t1, 10, "Wald Statistic", ref_chow1_wald, "3", ref_pchow1_wald)
call within("strucchange's Chow F", ref_chow1_sctest_f, ref_chow1_f, 1e-9)
call celltext(t1, 13, 1, "Unrestricted Test Equation:")
call celltext(t1, 14, 1, "Dependent Variable: Y")
call within("coef 2 after CHOW", eq1.@coefs(2), coef2, 0)
call within("c(2) after CHOW", c(2), 99, 0)

' Two dates, given out of order; the letter form.
freeze(t2) eq1.chow 1972q1 1966q1
call celltext(t2, 1, 1, "Chow Breakpoint Test: 1966Q1 1972Q1")
call statrow(t2, 8, "F-statistic", ref_chow2_f, "(6, 71)", ref_pchow2_f)
call statrow(t2, 9, "Log likelihood ratio", ref_chow2_lr, "6", ref_pchow2_lr)
call statrow(t2, 10, "Wald Statistic", ref_chow2_wald, "6", ref_pchow2_wald)
freeze(tb) eq1.test(b) 1970q1
call statrow(tb, 8, "F-statistic", ref_chow1_f, "(3, 74)", ref_pchow1_f)

' Only X1 varies; the constant and X2 are the same in both segments.
freeze(t3) eq1.chow 1970q1 @ x1
call celltext(t3, 4, 1, "Varying regressors: X1")
call statrow(t3, 8, "F-statistic", ref_chowx1_f, "(1, 76)", ref_pchowx1_f)
call statrow(t3, 9, "Log likelihood ratio", ref_chowx1_lr, "1", ref_pchowx1_lr)
call statrow(t3, 10, "Wald Statistic", ref_chowx1_wald, "1", ref_pchowx1_wald)

equation eqw.ls(cov=white) y c x1 x2
freeze(t4) eqw.chow 1970q1
call statrow(t4, 8, "F-statistic", ref_chowwhite_f, "(3, 74)", ref_pchowwhite_f)
call statrow(t4, 10, "Wald Statistic", ref_chowwhite_wald, "3", ref_pchowwhite_wald)

' Inverse-variance weights: the interactions are weighted as the equation.
equation eqwv.ls(w=wv, wtype=ivar, wscale=none) y c x1 x2
freeze(t6) eqwv.chow 1970q1
call statrow(t6, 8, "F-statistic", ref_chowwv_f, "(3, 74)", ref_pchowwv_f)
call statrow(t6, 9, "Log likelihood ratio", ref_chowwv_lr, "3", ref_pchowwv_lr)
call statrow(t6, 10, "Wald Statistic", ref_chowwv_wald, "3", ref_pchowwv_wald)

' AR(1) errors: C and X1 vary, the AR coefficient is held (nls of the
' conditional least-squares model; its covariance agrees to about 1e-6).
equation eqar.ls y c x1 ar(1)
freeze(t7) eqar.chow 1970q1
call celltext(t7, 5, 1, "Equation Sample: 1960Q2 1979Q4")
call statrow(t7, 8, "F-statistic", ref_chowar_f, "(2, 74)", ref_pchowar_f)
call statrow(t7, 9, "Log likelihood ratio", ref_chowar_lr, "2", ref_pchowar_lr)
t7.setformat(b10:d10) e.12
call cellnear(t7, 10, 2, ref_chowar_wald, 1e-5 * ref_chowar_wald)

equation eqp.binary(d=n, c=1e-10) yb c x1 x2
freeze(t5) eqp.chow 1970q1
call statrow(t5, 8, "Log likelihood ratio", ref_chowprobit_lr, "3", ref_pchowprobit_lr)
call celltext(t5, 9, 1, "")

' The forecast test, by its three command forms.
freeze(f1) eq1.chow(f) 1976q1
call celltext(f1, 1, 1, "Chow Forecast Test")
call celltext(f1, 3, 1, "Test predictive power of observations from 1976Q1 to 1979Q4")
call celltext(f1, 4, 1, "Equation Sample: 1960Q1 1979Q4")
call statrow(f1, 7, "F-statistic", ref_fcast_f, "(16, 61)", ref_pfcast_f)
call statrow(f1, 8, "Likelihood ratio", ref_fcast_lr, "16", ref_pfcast_lr)
call summaryrow(f1, 13, "Restricted SSR", ref_fcast_ssr, 77)
call summaryrow(f1, 14, "Unrestricted SSR", ref_fcast_ssr1, 61)
call celltext(f1, 22, 1, "Test Equation:")
call celltext(f1, 23, 1, "Dependent Variable: Y")
freeze(f2) eq1.chowforecast 1976q1
call statrow(f2, 7, "F-statistic", ref_fcast_f, "(16, 61)", ref_pfcast_f)
freeze(f3) eq1.test(f) 1976q1
call statrow(f3, 8, "Likelihood ratio", ref_fcast_lr, "16", ref_pfcast_lr)
call within("coef 2 after CHOW(F)", eq1.@coefs(2), coef2, 0)
call within("observations after CHOW(F)", eq1.@regobs, 80, 0)

print eq1.chow 1970q1
print eq1.chowforecast 1976q1

' A stepwise equation is tested as the regression it selected (here both
' regressors): its unrestricted equation is least squares over the
' interactions, not a new search.
equation es.stepls(ftol=0.1, btol=0.1) y c @ x1 x2
freeze(ts) es.chow 1970q1
call statrow(ts, 8, "F-statistic", ref_chow1_f, "(3, 74)", ref_pchow1_f)
