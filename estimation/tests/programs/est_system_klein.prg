' Klein's model I estimated as a System by LS, WLS, SUR (one step and
' iterated), TSLS, WTSLS and 3SLS: coefficients, their variances and the
' residual covariance against the reference script's own formulas; the
' TSLS and 3SLS coefficients as textbooks print them.
include ../../../lang/tests/programs/_fn_checks
include _klein_reference
include _klein_system
klein.append inst g t wg time p(-1) k(-1) x(-1)
klein.ls
call kleinchecks("ls")
klein.wls
call kleinchecks("wls")
klein.sur
call kleinchecks("sur")
klein.tsls
call kleinchecks("tsls")
call within("TSLS textbook C(2)", c(2), 0.017, 0.03)
call within("TSLS textbook C(7)", c(7), 0.616, 0.001)
klein.wtsls
call kleinchecks("wtsls")
klein.3sls
call kleinchecks("3sls")
call within("3SLS textbook C(5)", c(5), 28.178, 0.0001)
call within("3SLS textbook C(12)", c(12), 0.150, 0.003)
' Iterated last: the iteration mode stays with the System.
klein.sur(s, c=1e-12)
call kleinchecks("suri")
' SYS(S) KLEIN is KLEIN.SUR; the word O restores the one-step mode first.
klein.ls(o)
sys(s) klein
call kleinchecks("sur")
sys(3) klein
call kleinchecks("3sls")
' Simultaneous iteration (I) reaches the same fixed point as sequential.
klein.sur(i, c=1e-12)
call kleinchecks("suri")
freeze(tsi) klein.output
if @len(tsi(2, 1)) <> @len("Estimation Method: Iterative Seemingly Unrelated Regression") or tsi(2, 1) <> "Estimation Method: Iterative Seemingly Unrelated Regression" then
  call fail("the iterated SUR header reads " + tsi(2, 1))
endif
