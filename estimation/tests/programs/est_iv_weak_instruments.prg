' WEAKINST of instrumental-variable equations: the Cragg-Donald F
' statistic, which with one endogenous regressor is the first-stage F of
' the excluded instruments (AER's "Weak instruments" F), and with two is
' the closed form of make_weak_instruments_reference.R; the same for GMM
' and LIML, which share the instruments. Least squares has no such view.
' The critical values come from the committed simulation of the
' weak-instrument limit; here they are checked against the published
' tables (Stock and Yogo, 2005) within 6 per cent.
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
call celltext(w1t, 8, 1, "Stock-Yogo TSLS critical values:")
call celltext(w1t, 9, 1, "Relative bias: needs 3 excluded instruments")
call celltext(w1t, 10, 1, "10% maximal size")
call cellnear(w1t, 10, 2, 19.93, 1.2)
call celltext(w1t, 13, 1, "25% maximal size")
call cellnear(w1t, 13, 2, 7.25, 0.44)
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
call celltext(w4t, 9, 1, "Relative bias: needs 4 excluded instruments")
call cellnear(w4t, 10, 2, 13.43, 0.81)
call cellnear(w4t, 11, 2, 8.18, 0.5)

' Three excluded instruments for one endogenous regressor: the relative
' bias rows appear.
equation eqb.tsls q c p y @ y w1 w2 v
freeze(w5t) eqb.weakinst
call celltext(w5t, 9, 1, "5% relative bias")
call cellnear(w5t, 9, 2, 13.91, 0.84)
call celltext(w5t, 12, 1, "30% relative bias")
call cellnear(w5t, 12, 2, 5.39, 0.33)
call celltext(w5t, 13, 1, "10% maximal size")
call cellnear(w5t, 13, 2, 22.30, 1.34)

equation eql.ls q c p y
call fails("freeze(w6t) eql.weakinst", "Not available with this estimation method")
