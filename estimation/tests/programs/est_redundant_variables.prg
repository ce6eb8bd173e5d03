' TESTDROP, the redundant-variables test, on the fixture of
' make_spec_tests_reference.R against anova of the nested lm fits and their
' logLik: the t, F and LR statistics of one dropped regressor, the F-test
' and LR test summaries and the restricted test equation; the letter form
' TEST(D); FREEZE, PRINT and SAVE. The estimates and the coefficient vector
' are as they were afterwards.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _spec_test_checks
include _spec_tests_reference

equation eq1.ls y c x1 x2
scalar coef2 = eq1.@coefs(2)
c(2) = 99

freeze(t2) eq1.testdrop x2
call testhead(t2, "Redundant Variables Test", "EQ1", "Redundant variables: X2")
call statrow(t2, 6, "t-statistic", ref_drop2_t, "57", ref_drop2_pf)
call statrow(t2, 7, "F-statistic", ref_drop2_f, "(1, 57)", ref_drop2_pf)
call statrow(t2, 8, "Likelihood ratio", ref_drop2_lr, "1", ref_pdrop2_lr)
call summaryrow(t2, 12, "Test SSR", ref_drop2_ssrr - ref_drop2_ssru, 1)
call summaryrow(t2, 13, "Restricted SSR", ref_drop2_ssrr, 58)
call summaryrow(t2, 14, "Unrestricted SSR", ref_drop2_ssru, 57)
call summaryrow(t2, 18, "Restricted LogL", ref_drop2_llr, 58)
call summaryrow(t2, 19, "Unrestricted LogL", ref_drop2_llu, 57)
call celltext(t2, 22, 1, "Restricted Test Equation:")
call celltext(t2, 23, 1, "Dependent Variable: Y")
call celltext(t2, 31, 1, "C")
call celltext(t2, 32, 1, "X1")
call celltext(t2, 33, 1, "")
freeze(td) eq1.test(d) x2
call statrow(td, 7, "F-statistic", ref_drop2_f, "(1, 57)", ref_drop2_pf)

call within("coef 2 after TESTDROP", eq1.@coefs(2), coef2, 0)
call within("c(2) after TESTDROP", c(2), 99, 0)

print eq1.testdrop x2
t2.save(t=csv) testdrop.csv
