' FACBREAK, the factor breakpoint test, on the fixture of
' make_breakpoint_tests_reference.R against anova, logLik and
' lmtest::waldtest of the lm with segment-interacted regressors: one
' factor (three values), two factors (six combinations), a vary list after
' "@"; FREEZE and PRINT. The estimates are as they were afterwards.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _spec_test_checks
include _breakpoint_tests_reference

equation eq1.ls y c x1 x2
scalar coef2 = eq1.@coefs(2)
freeze(t1) eq1.facbreak region
call celltext(t1, 1, 1, "Factor Breakpoint Test: REGION")
call celltext(t1, 3, 1, "Null Hypothesis: No breaks at specified breakpoints")
call celltext(t1, 4, 1, "Varying regressors: All equation variables")
call statrow(t1, 8, "F-statistic", ref_fac1_f, "(6, 71)", ref_pfac1_f)
call statrow(t1, 9, "Log likelihood ratio", ref_fac1_lr, "6", ref_pfac1_lr)
call statrow(t1, 10, "Wald Statistic", ref_fac1_wald, "6", ref_pfac1_wald)
call celltext(t1, 13, 1, "Unrestricted Test Equation:")

freeze(t2) eq1.facbreak region sex
call celltext(t2, 1, 1, "Factor Breakpoint Test: REGION SEX")
call statrow(t2, 8, "F-statistic", ref_fac2_f, "(15, 62)", ref_pfac2_f)
call statrow(t2, 9, "Log likelihood ratio", ref_fac2_lr, "15", ref_pfac2_lr)
call statrow(t2, 10, "Wald Statistic", ref_fac2_wald, "15", ref_pfac2_wald)

freeze(t3) eq1.facbreak region @ x1
call celltext(t3, 4, 1, "Varying regressors: X1")
call statrow(t3, 8, "F-statistic", ref_facx1_f, "(2, 75)", ref_pfacx1_f)
call statrow(t3, 10, "Wald Statistic", ref_facx1_wald, "2", ref_pfacx1_wald)
call within("coef 2 after FACBREAK", eq1.@coefs(2), coef2, 0)
print eq1.facbreak region sex
