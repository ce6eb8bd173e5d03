' RESET, Ramsey's test of powers of the fitted values, on the fixture of
' make_spec_tests_reference.R against lmtest::resettest(power = 2:(n+1),
' type = "fitted") and the logLik of the larger lm: one term (with its
' t-statistic) and two, the F-test and LR test summaries, the unrestricted
' test equation, the letter form TEST(T, 2), FREEZE, PRINT and SAVE. The
' estimates and the coefficient vector are as they were afterwards.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _spec_test_checks
include _spec_tests_reference

equation eq1.ls y c x1 x2
scalar coef2 = eq1.@coefs(2)
c(2) = 99

freeze(t1) eq1.reset
call testhead(t1, "Ramsey RESET Test", "EQ1", "Omitted variables: Squares of fitted values")
call statrow(t1, 6, "t-statistic", ref_reset1_t, "56", ref_reset1_pt)
call statrow(t1, 7, "F-statistic", ref_reset1_f, "(1, 56)", ref_reset1_pf)
call statrow(t1, 8, "Likelihood ratio", ref_reset1_lr, "1", ref_preset1_lr)
call celltext(t1, 10, 1, "F-test summary:")
call celltext(t1, 11, 2, "Sum of Sq.")
call celltext(t1, 11, 4, "Mean Squares")
call summaryrow(t1, 12, "Test SSR", ref_ssr - ref_reset1_ssru, 1)
call summaryrow(t1, 13, "Restricted SSR", ref_ssr, 57)
call summaryrow(t1, 14, "Unrestricted SSR", ref_reset1_ssru, 56)
call celltext(t1, 16, 1, "LR test summary:")
call summaryrow(t1, 18, "Restricted LogL", ref_logl, 57)
call summaryrow(t1, 19, "Unrestricted LogL", ref_logl + ref_reset1_lr / 2, 56)
call celltext(t1, 22, 1, "Unrestricted Test Equation:")
call celltext(t1, 23, 1, "Dependent Variable: Y")
call celltext(t1, 34, 1, "FITTED^2")

freeze(t2) eq1.reset(2)
call celltext(t2, 3, 1, "Omitted variables: Powers of fitted values from 2 to 3")
call statrow(t2, 6, "F-statistic", ref_reset2_f, "(2, 55)", ref_reset2_pf)
call statrow(t2, 7, "Likelihood ratio", ref_reset2_lr, "2", ref_preset2_lr)
call summaryrow(t2, 13, "Unrestricted SSR", ref_reset2_ssru, 55)
call celltext(t2, 34, 1, "FITTED^3")
freeze(tt) eq1.test(t, 2)
call statrow(tt, 6, "F-statistic", ref_reset2_f, "(2, 55)", ref_reset2_pf)

call within("coef 2 after RESET", eq1.@coefs(2), coef2, 0)
call within("c(2) after RESET", c(2), 99, 0)

print eq1.reset(2)
t2.save(t=csv) reset2.csv
