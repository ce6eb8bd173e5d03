' The test views typed as commands without an equation name run on the
' page's latest equation: ARCHTEST, AUTO, RESET, TESTADD, TESTDROP,
' RESIDS, FACBREAK and TESTFIT. Each prints its table with option P into a
' spool; the tables are read back against the R references the views'
' own programs use (lmtest::bgtest, resettest, the ARCH auxiliary lm,
' anova of the larger and smaller lm, make_breakpoint_tests_reference.R,
' make_discrete_references.py). Without an equation on the page the
' commands stop.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _spec_test_checks

wfcreate u 5
series y = @obsnum
call fails("archtest(1)", "DefaultEq is not defined")
call fails("testdrop y", "DefaultEq is not defined")

include _spec_tests_reference
equation eq1.ls y c x1 x2
output(s) sp
archtest(1, p)
auto(2, p)
reset(p)
testadd(p) x3
testdrop(p) x2
resids(t, p)
output off
call same("spool members", sp.@count, 6)
for !i = 1 to 6
  sp.extract(t{!i}) !i
next

call testhead(t1, "Heteroskedasticity Test: ARCH", "EQ1", "Null hypothesis: No ARCH effects at up to 1 lag")
call statrow(t1, 6, "F-statistic", ref_arch1_f, "(1, 57)", ref_arch1_pf)
call statrow(t1, 7, "Obs*R-squared", ref_arch1_obsr2, "1", ref_arch1_pobsr2)
call statrow(t2, 6, "F-statistic", ref_bg2_f, "(2, 55)", ref_bg2_pf)
call statrow(t2, 7, "Obs*R-squared", ref_bg2_obsr2, "2", ref_bg2_pobsr2)
call testhead(t3, "Ramsey RESET Test", "EQ1", "Omitted variables: Squares of fitted values")
call statrow(t3, 7, "F-statistic", ref_reset1_f, "(1, 56)", ref_reset1_pf)
call statrow(t3, 8, "Likelihood ratio", ref_reset1_lr, "1", ref_preset1_lr)
call celltext(t4, 3, 1, "Omitted variables: X3")
call statrow(t4, 7, "F-statistic", ref_add3_f, "(1, 56)", ref_add3_pf)
call statrow(t4, 8, "Likelihood ratio", ref_add3_lr, "1", ref_padd3_lr)
call celltext(t5, 3, 1, "Redundant variables: X2")
call statrow(t5, 7, "F-statistic", ref_drop2_f, "(1, 57)", ref_drop2_pf)
call statrow(t5, 8, "Likelihood ratio", ref_drop2_lr, "1", ref_pdrop2_lr)
' The residual table: a row per observation after the header, Actual is Y
' and the squared residuals add up to R's deviance(lm(y ~ x1 + x2)).
call celltext(t6, 1, 2, "Actual")
call celltext(t6, 1, 4, "Residual")
!ssr = 0
for !r = 1 to 60
  call cellnear(t6, !r + 1, 2, y(!r), 1e-4)
  !ssr = !ssr + @val(t6(!r + 1, 4)) ^ 2
next
call within("sum of squared residuals in RESIDS", !ssr, ref_ssr, 1e-5)
call within("coefficient of X1 after the tests", eq1.@coefs(2), ref_coef_x1, 1e-9)

' The latest equation is the one estimated last, not the first made.
include _breakpoint_tests_reference
equation eq1.ls y c x1 x2
equation eq2.ls y c x1
eq1.ls y c x1 x2
output(s) sp
facbreak(p) region
output off
sp.extract(tf) 1
call celltext(tf, 1, 1, "Factor Breakpoint Test: REGION")
call statrow(tf, 8, "F-statistic", ref_fac1_f, "(6, 71)", ref_pfac1_f)
call statrow(tf, 9, "Log likelihood ratio", ref_fac1_lr, "6", ref_pfac1_lr)

include _discrete_reference
equation e.logit(c=1e-12) yb c x1 x2
output(s) sp
testfit(h, p)
output off
sp.extract(tg) 1
call within("Hosmer-Lemeshow", @val(tg(23, 4)), ref_hl, 5e-5)
call within("Andrews", @val(tg(24, 4)), ref_andrews, 5e-5)
equation l.ls yb c x1 x2
call fails("testfit(h)", "Not available with this estimation method")
