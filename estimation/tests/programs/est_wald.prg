' WALD and TEST(W) of an equation against R on the least-squares fixture
' (make_wald_reference.R: car's linearHypothesis and deltaMethod): the F
' and chi-square forms, their probabilities, each restriction's value and
' standard error; then the restriction mistakes most likely.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _ls_small
include _wald_reference

equation eq1.ls y c x1 x2
freeze(w1) eq1.wald c(2) = 0.8, c(3) = -1.5
call celltext(w1, 1, 1, "Wald Test:")
call celltext(w1, 2, 1, "Equation: EQ1")
call celltext(w1, 6, 1, "F-statistic")
call cellnear(w1, 6, 2, ref_two_f, 5e-6)
call celltext(w1, 6, 3, "(2, 22)")
call cellnear(w1, 6, 4, ref_two_fprob, 5e-5)
call celltext(w1, 7, 1, "Chi-square")
call cellnear(w1, 7, 2, ref_two_chisq, 5e-6)
call cellnear(w1, 7, 4, ref_two_chisqprob, 5e-5)
call cellnear(w1, 14, 2, ref_coef2 - 0.8, 5e-6)
call cellnear(w1, 14, 3, ref_se2, 5e-6)
call cellnear(w1, 15, 2, ref_coef3 + 1.5, 5e-6)

' TEST with the kind letter W is the same test; a nonlinear restriction
' takes its standard error by the delta method.
freeze(w2) eq1.test(w) c(2) * c(3) = 1
call cellnear(w2, 7, 2, ref_product_chisq, 5e-3)
call celltext(w2, 14, 1, "C(2) * C(3) - (1)")
call cellnear(w2, 14, 2, ref_product_value, 5e-6)
call cellnear(w2, 14, 3, ref_product_se, 5e-6)
' the estimates were only borrowed: C keeps the page's values
c = 0
freeze(w3) eq1.wald c(2) + c(3) = 0
call cellnear(w3, 6, 2, ref_sum_f, 5e-4)
call within("c(2) after WALD", c(2), 0, 0)

call fails("freeze(w4) eq1.wald", "Restriction has not been specified")
call fails("freeze(w5) eq1.wald c(2) = 0, c(2) = 0", "Near singular matrix")
call fails("freeze(w6) eq1.wald nosuch(2) = 1", "NOSUCH is not defined in restriction NOSUCH(2) = 1")
