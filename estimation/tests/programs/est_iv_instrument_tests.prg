' ORTHOGTEST and ENDOGTEST of instrumental-variable equations on the
' supply-demand fixture: the difference in J against
' make_iv_tests_reference.R for TSLS and GMM (for TSLS the endogeneity
' statistic is the Hausman contrast there, and testing down to an exactly
' identified set gives Sargan's statistic of AER); the estimates and the
' coefficient vector are left as they were; then the likely mistakes.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _iv_reference
include _iv_tests_reference

subroutine checkdj(table t, string %title, string %case, scalar p, scalar tol)
  call celltext(t, 1, 1, %title)
  call celltext(t, 6, 1, "Difference in J-stats")
  call cellnear(t, 6, 2, ref_{%case}_dj, tol)
  call cellnear(t, 6, 3, p, 0)
  call cellnear(t, 6, 4, ref_{%case}_pdj, 5e-5)
endsub

equation eqv.tsls q c p y @ y w1 w2 v
scalar coef2 = eqv.@coefs(2)
c(2) = 99
freeze(ov) eqv.orthogtest v
call checkdj(ov, "Instrument Orthogonality C-test", "orthog_tsls", 1, 1e-6)
call celltext(ov, 3, 1, "Instruments tested: V")
call within("coef 2 after the test", eqv.@coefs(2), coef2, 0)
call within("c(2) after the test", c(2), 99, 0)

equation eqo.tsls q c p y @ y w1 w2
freeze(os) eqo.orthogtest w2
call cellnear(os, 6, 2, ref_sargan, 1e-6)
call cellnear(os, 6, 2, eqo.@jstat, 1e-6)

freeze(en) eqo.endogtest p
call checkdj(en, "Endogeneity Test", "endog_tsls", 1, 1e-5)
call celltext(en, 3, 1, "Endogenous variables to treat as exogenous: P")

equation eqg.gmm q c p y @ y w1 w2 v
freeze(og) eqg.orthogtest v
call checkdj(og, "Instrument Orthogonality C-test", "orthog_gmm", 1, 1e-6)
equation eqh.gmm q c p y @ y w1 w2
freeze(eg) eqh.endogtest p
call checkdj(eg, "Endogeneity Test", "endog_gmm", 1, 1e-5)

print eqo.endogtest p

' An exactly identified equation has no instruments to spare.
equation eqx.tsls q c p y @ y w1
call fails("freeze(t1) eqx.orthogtest w1", "Order condition violated - Insufficient instruments")
call fails("freeze(t2) eqo.orthogtest p", "Illegal specification")
call fails("freeze(t3) eqo.endogtest w1", "Illegal specification")
equation eql.ls q c p y
call fails("freeze(t4) eql.orthogtest y", "Not available with this estimation method")
