' TESTADD, the omitted-variables test, on the fixture of
' make_spec_tests_reference.R against anova of the nested lm fits and their
' logLik: one variable (with its t-statistic), two variables over the
' sample where both exist, the F-test and LR test summaries and the
' unrestricted test equation; the letter form TEST(A); a probit, whose test
' is the likelihood ratio alone (glm's logLik); FREEZE, PRINT and SAVE. The
' estimates and the coefficient vector are as they were afterwards.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _spec_test_checks
include _spec_tests_reference

equation eq1.ls y c x1 x2
scalar coef2 = eq1.@coefs(2)
c(2) = 99

freeze(t3) eq1.testadd x3
call testhead(t3, "Omitted Variables Test", "EQ1", "Omitted variables: X3")
call statrow(t3, 6, "t-statistic", ref_add3_t, "56", ref_add3_pt)
call statrow(t3, 7, "F-statistic", ref_add3_f, "(1, 56)", ref_add3_pf)
call statrow(t3, 8, "Likelihood ratio", ref_add3_lr, "1", ref_padd3_lr)
call celltext(t3, 10, 1, "F-test summary:")
call summaryrow(t3, 12, "Test SSR", ref_add3_ssrr - ref_add3_ssru, 1)
call summaryrow(t3, 13, "Restricted SSR", ref_add3_ssrr, 57)
call summaryrow(t3, 14, "Unrestricted SSR", ref_add3_ssru, 56)
call celltext(t3, 16, 1, "LR test summary:")
call summaryrow(t3, 18, "Restricted LogL", ref_add3_llr, 57)
call summaryrow(t3, 19, "Unrestricted LogL", ref_add3_llu, 56)
call celltext(t3, 22, 1, "Unrestricted Test Equation:")
call celltext(t3, 23, 1, "Dependent Variable: Y")
call celltext(t3, 34, 1, "X3")
freeze(ta) eq1.test(a) x3
call statrow(ta, 7, "F-statistic", ref_add3_f, "(1, 56)", ref_add3_pf)

call within("coef 2 after TESTADD", eq1.@coefs(2), coef2, 0)
call within("c(2) after TESTADD", c(2), 99, 0)

' X4 lacks observation 17: the test runs on an equation estimated without it.
smpl if x4 <> na
equation eq134.ls y c x1 x2
smpl @all
freeze(t34) eq134.testadd x3 x4
call celltext(t34, 3, 1, "Omitted variables: X3 X4")
call statrow(t34, 6, "F-statistic", ref_add34_f, "(2, 54)", ref_add34_pf)
call statrow(t34, 7, "Likelihood ratio", ref_add34_lr, "2", ref_padd34_lr)
call summaryrow(t34, 13, "Unrestricted SSR", ref_add34_ssru, 54)

' A likelihood method: the likelihood ratio and its summary alone.
series yb = y > 3
equation eqp.binary(d=n) yb c x1
freeze(tp) eqp.testadd x3
call statrow(tp, 6, "Likelihood ratio", ref_probit_add3_lr, "1", ref_pprobit_add3_lr)
call celltext(tp, 8, 1, "LR test summary:")
call summaryrow(tp, 10, "Restricted LogL", ref_probit_llr, 58)
call summaryrow(tp, 11, "Unrestricted LogL", ref_probit_llu, 57)

print eq1.testadd x3
t3.save(t=csv) testadd.csv
