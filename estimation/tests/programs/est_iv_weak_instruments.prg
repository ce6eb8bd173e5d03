' WEAKINST of instrumental-variable equations: the Cragg-Donald F
' statistic, which with one endogenous regressor is the first-stage F of
' the excluded instruments (AER's "Weak instruments" F), and with two is
' the closed form of make_weak_instruments_reference.R; the same for GMM
' and LIML, which share the instruments. Least squares has no such view.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _iv_reference
include _iv_weak_reference

subroutine checkweak(table t, string %endog, string %excl, scalar cd)
  call celltext(t, 1, 1, "Weak Instrument Diagnostics")
  call celltext(t, 3, 1, "Endogenous regressors: " + %endog)
  call celltext(t, 4, 1, "Excluded instruments: " + %excl)
  call celltext(t, 6, 1, "Cragg-Donald F-stat:")
  call cellnear(t, 6, 2, cd, 1e-5)
endsub

equation eqo.tsls q c p y @ y w1 w2
c(2) = 99
freeze(w1t) eqo.weakinst
call checkweak(w1t, "P", "W1 W2", ref_cd_one)
call within("c(2) after the diagnostics", c(2), 99, 0)
call within("the estimate after the diagnostics", eqo.@coefs(2), ref_tsls_coef2, 1e-9)
equation eqg.gmm q c p y @ y w1 w2
freeze(w2t) eqg.weakinst
call checkweak(w2t, "P", "W1 W2", ref_cd_one)
equation eqm.liml q c p y @ y w1 w2
freeze(w3t) eqm.weakinst
call checkweak(w3t, "P", "W1 W2", ref_cd_one)
print eqo.weakinst

equation eqt.tsls q c p y @ w1 w2 v
freeze(w4t) eqt.weakinst
call checkweak(w4t, "P Y", "W1 W2 V", ref_cd_two)

equation eql.ls q c p y
call fails("freeze(w6t) eql.weakinst", "Not available with this estimation method")
