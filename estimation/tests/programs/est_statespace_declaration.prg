' STATESPACE declares a state space object as SSPACE does: the local
' level model of the Nile flow declared under it estimates to statsmodels'
' maximum (UnobservedComponents("llevel"), data/make_sspace_reference.py;
' Durbin and Koopman publish 15099 and 1469.1 for the two variances). A
' name the page holds for another type is refused.
include ../../../lang/tests/programs/_fn_checks
include _nile_reference
include _sspace_reference
statespace ss1
ss1.append @signal nile = sv1 + [var = exp(c(1))]
ss1.append @state sv1 = sv1(-1) + [var = exp(c(2))]
ss1.append @param c(1) 9 c(2) 7
ss1.ml(c=1e-10, m=500)
call within("variance of the signal", exp(ss1.@coefs(1)), ref_nile_ve, 1e-4)
call within("variance of the level", exp(ss1.@coefs(2)), ref_nile_vu, 1e-4)
call within("log likelihood at the maximum", ss1.@logl, ref_nile_ml_ll, 1e-8)
series taken = 1
call fails("statespace taken", "already exists and is of the wrong type")
