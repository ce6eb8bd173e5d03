' The refusals of pool estimation, each with its message, and a refused
' estimation keeps the estimates the pool had.
include _pool_grunfeld
include _pool_checks

p1.ls inv? c value? capital?
call poolfails("p1.tsls inv? c value?", "No instrument list specified")
call poolfails("p1.ls inv? c @perreg value? ar(1)", "Period-specific AR terms are not allowed")
call poolfails("p1.tsls inv? c value? @inst capital? ar(1)", "ARMA terms not allowed in instrument lists")
call poolfails("p1.ls(wgt=persur) inv? c value?", "for period SUR estimation (number of Pool cross-section members must equal or exceed number of periods)")
call poolfails("p1.tsls inv? c value? capital? @inst c", "Order condition violated - Insufficient instruments")
call poolfails("p1.ls(cx=r) inv? c value? ar(1)", "Random effects may not be estimated with specifications containing AR terms")
call poolfails("p1.ls inv? c value? @cxreg ar(1) @perreg capital?", "AR terms not allowed with period specific regressors")
' Random effects need more members than coefficients for the between
' estimator.
pool p3 _GM _US _GE
call poolfails("p3.ls(cx=r) inv? c value? capital?", "number of cross sections>number of coefs for between estimator")
series resid = 1
call poolfails("p1.ls inv? c value? resid", "RESID")
call nearscalar("p1.@coefs(3)", ref_gpool_b2, 1e-7)

smpl 1945 1950
call poolfails("p1.ls(wgt=cxsur) inv? c value?", "for cross-section SUR estimation (number of periods must equal or exceed number of Pool cross-section members)")
smpl @all

pool p2
call poolfails("p2.ls inv? c value?", "Cross section identifiers have not been specified")
pool p3 _gm _us
call poolfails("freeze(t3) p3.output", "estimates are not valid")
call poolfails("freeze(t3) p3.residcov", "estimates are not valid")
call poolfails("p3.makeresids", "estimates are not valid")

' A member without data: with the balanced option nothing is left; without
' it the member is dropped and the others estimate.
series value_dm = na
call poolfails("p1.ls(b) inv? c value?", "No valid observations in balanced sample")
p1.ls inv? c value?
call nearscalar("p1.@ncrossest", 9, 0)
call nearscalar("p1.@ncross", 10, 0)
call nearscalar("p1.@totalobs", 180, 0)
if @len(p1.@idnameest(9)) <> @len("_GY") or p1.@idnameest(9) <> "_GY" then
  seterr "the ninth estimated member is " + p1.@idnameest(9)
endif
freeze(out) p1.output
call outputhas("out", "Cross sections without valid observations dropped")

' MAKESYSTEM needs a dependent variable and a regressor.
call poolfails("p1.makesystem(name=s9) inv?", "invalid Pool equation specification")
