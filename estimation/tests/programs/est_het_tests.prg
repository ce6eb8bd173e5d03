' The heteroskedasticity tests on the fixture of
' make_spec_tests_reference.R: ARCHTEST (q lags, one by default) against
' the auxiliary lm of e^2 on its lags; WHITE with and without cross terms
' against lmtest::bptest with the squares and products in its formula;
' HETTEST by TYPE= (Breusch-Pagan-Godfrey over the equation's regressors and
' over a list, Koenker's form, Harvey, Glejser, ARCH, White) against bptest
' and the auxiliary lm's of the script; the weighted equation's White test;
' the letter forms TEST(E, 4) and TEST(K); FREEZE, PRINT and SAVE. The
' estimates and the coefficient vector are as they were afterwards.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _spec_test_checks
include _spec_tests_reference

equation eq1.ls y c x1 x2
scalar coef2 = eq1.@coefs(2)
c(2) = 99

' F, Obs*R-squared and (but for ARCH and Koenker's form) the scaled
' explained SS of a table, against the references named by %r.
subroutine hetrows(table t, string %r, string %fdf, string %chidf, scalar scaled)
  call statrow(t, 6, "F-statistic", ref_{%r}_f, %fdf, ref_{%r}_pf)
  call statrow(t, 7, "Obs*R-squared", ref_{%r}_obsr2, %chidf, ref_{%r}_pobsr2)
  if scaled then
    call statrow(t, 8, "Scaled explained SS", ref_{%r}_sess, %chidf, ref_p{%r}_sess)
  else
    call celltext(t, 8, 1, "")
  endif
endsub

freeze(ta4) eq1.archtest(4)
call testhead(ta4, "Heteroskedasticity Test: ARCH", "EQ1", "Null hypothesis: No ARCH effects at up to 4 lags")
call hetrows(ta4, "arch4", "(4, 51)", "4", 0)
call celltext(ta4, 10, 1, "Test Equation:")
call celltext(ta4, 11, 1, "Dependent Variable: RESID^2")
call celltext(ta4, 14, 1, "Sample (adjusted): 5 60")
call celltext(ta4, 15, 1, "Included observations: 56 after adjustments")
call celltext(ta4, 19, 1, "C")
call celltext(ta4, 23, 1, "RESID^2(-4)")
freeze(ta1) eq1.archtest
call hetrows(ta1, "arch1", "(1, 57)", "1", 0)
freeze(tae) eq1.test(e, 4)
call hetrows(tae, "arch4", "(4, 51)", "4", 0)
freeze(tah) eq1.hettest(type=arch, lags=4)
call hetrows(tah, "arch4", "(4, 51)", "4", 0)

freeze(tw) eq1.white
call testhead(tw, "Heteroskedasticity Test: White", "EQ1", "Test regressors: X1 X2 X1^2 X1*X2 X2^2")
call hetrows(tw, "white", "(5, 54)", "5", 1)
call celltext(tw, 11, 1, "Test Equation:")
call celltext(tw, 12, 1, "Dependent Variable: RESID^2")
call celltext(tw, 25, 1, "X2^2")
freeze(twk) eq1.test(k)
call hetrows(twk, "white", "(5, 54)", "5", 1)
freeze(twh) eq1.hettest(type=white)
call hetrows(twh, "white", "(5, 54)", "5", 1)
freeze(twn) eq1.white(n)
call celltext(twn, 3, 1, "Test regressors (no cross terms): X1 X2 X1^2 X2^2")
call hetrows(twn, "whiten", "(4, 55)", "4", 1)

freeze(tb) eq1.hettest
call testhead(tb, "Heteroskedasticity Test: Breusch-Pagan-Godfrey", "EQ1", "Test regressors: X1 X2")
call hetrows(tb, "bpg", "(2, 57)", "2", 1)
freeze(tb13) eq1.hettest(type=bpg) x1 x3
call celltext(tb13, 3, 1, "Test regressors: X1 X3")
call hetrows(tb13, "bpg13", "(2, 57)", "2", 1)
freeze(tk) eq1.hettest(type=bpg, koenker)
call statrow(tk, 6, "F-statistic", ref_bpg_f, "(2, 57)", ref_bpg_pf)
call statrow(tk, 7, "Obs*R-squared", ref_koenker_obsr2, "2", ref_pkoenker_obsr2)
call celltext(tk, 8, 1, "")
freeze(thv) eq1.hettest(type=harvey)
call testhead(thv, "Heteroskedasticity Test: Harvey", "EQ1", "Test regressors: X1 X2")
call hetrows(thv, "harvey", "(2, 57)", "2", 1)
call celltext(thv, 12, 1, "Dependent Variable: LRESID2")
freeze(tgl) eq1.hettest(type=glejser)
call testhead(tgl, "Heteroskedasticity Test: Glejser", "EQ1", "Test regressors: X1 X2")
call hetrows(tgl, "glejser", "(2, 57)", "2", 1)
call celltext(tgl, 12, 1, "Dependent Variable: ARESID")

call within("coef 2 after the tests", eq1.@coefs(2), coef2, 0)
call within("c(2) after the tests", c(2), 99, 0)

' The weighted equation: the weighted constant, the weight (its square)
' and the products with the weighted regressors are White's regressors.
equation eqw.ls(w=wv, wtype=ivar, wscale=none) y c x1 x2
freeze(tww) eqw.white
call hetrows(tww, "wwhite", "(9, 50)", "9", 1)

' An ARCH equation's ARCH test runs on its standardized residuals.
equation eqarch.arch y c x1
freeze(tarch) eqarch.archtest(2)
call celltext(tarch, 1, 1, "Heteroskedasticity Test: ARCH")

print eq1.white
tw.save(t=csv) white.csv
