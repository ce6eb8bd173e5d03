' BREAKTEST of instrumental-variable equations on the supply-demand
' fixture: each segment re-estimated with the equation's method and
' covariance, the Wald statistic of equal coefficients against
' make_iv_tests_reference.R (AER's ivreg and vcovHC per segment, GMM in
' closed form), with one and two breakpoints and by a factor; the estimates and the
' coefficient vector are left as they were; then the likely mistakes.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _iv_reference
include _iv_tests_reference

subroutine checkwald(table t, string %case, scalar df)
  call celltext(t, 1, 1, "IV Breakpoint Test")
  call celltext(t, 6, 1, "Wald Statistic")
  call cellnear(t, 6, 2, ref_{%case}_wald, 1e-5)
  call cellnear(t, 6, 3, df, 0)
  call cellnear(t, 6, 4, ref_{%case}_pwald, 5e-5)
endsub

equation eqo.tsls q c p y @ y w1 w2
scalar coef2 = eqo.@coefs(2)
c(2) = 99
freeze(b1) eqo.breaktest 20
call checkwald(b1, "break_tsls", 3)
call celltext(b1, 3, 1, "Breakpoints: 20")
call within("coef 2 after the test", eqo.@coefs(2), coef2, 0)
call within("c(2) after the test", c(2), 99, 0)
call within("observations after the test", eqo.@regobs, 40, 0)

freeze(b2) eqo.breaktest 28 15
call checkwald(b2, "break_two", 6)

equation eqw.tsls(cov=white) q c p y @ y w1 w2
freeze(b3) eqw.breaktest 20
call checkwald(b3, "break_white", 3)

equation eqg.gmm q c p y @ y w1 w2
freeze(b4) eqg.breaktest 20
call checkwald(b4, "break_gmm", 3)
print eqo.breaktest 20

call fails("freeze(b5) eqo.breaktest 1", "Illegal specification")
call fails("freeze(b6) eqo.breaktest 3", "Insufficient")

' The factor form: one segment per value of F.
c(2) = 99
freeze(f1) eqo.facbreak f
call celltext(f1, 1, 1, "Factor Breakpoint Test")
call celltext(f1, 3, 1, "Factors: F")
call cellnear(f1, 6, 2, ref_facbreak_tsls_wald, 1e-5)
call cellnear(f1, 6, 3, 6, 0)
call cellnear(f1, 6, 4, ref_facbreak_tsls_pwald, 5e-5)
call within("c(2) after the factor test", c(2), 99, 0)
call fails("freeze(f2) eqo.facbreak nosuch", "Illegal specification")
