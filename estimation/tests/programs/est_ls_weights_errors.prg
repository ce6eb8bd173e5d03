' The likely mistakes with LS weights and covariance options: a weight type
' or covariance word that names nothing is refused instead of falling back
' to the default, WTYPE=NONE with a weight series, a weight series that
' leaves no observations, a fractional frequency weight, a scale that is
' not positive, and a weighting option's name shortened (FW= for FWGT=),
' which would otherwise read as no option and leave the fit unweighted. A
' refused estimation keeps the results the equation had.
include ../../../lang/tests/programs/_fn_checks
include _wls_reference

equation eq1.ls(w=v) y c x1 x2
scalar b2 = eq1.@coefs(2)
call fails("equation eq1.ls(w=v, wtype=ivr) y c x1 x2", "Illegal specification ""WTYPE=IVR""")
call fails("equation eq1.ls(cov=whit) y c x1 x2", "Illegal specification ""COV=WHIT""")
call fails("equation eq1.ls(w=v, wtype=none) y c x1 x2", """WTYPE=NONE"" is an invalid option")
call fails("equation eq1.ls(w=v - 10, wtype=ivar) y c x1 x2", "Insufficient number of observations")
call fails("equation eq1.ls(fwgt=f / 2) y c x1 x2", "Non-integer frequency weight values are not allowed")
call fails("equation eq1.ls(w=v, scale=-1) y c x1 x2", "Invalid specification for the variance weighting scale")
call fails("equation eq1.ls(w=v, scale=nosuch * 2) y c x1 x2", "Invalid specification for the variance weighting scale")
call fails("equation eq1.ls(fw=f) y c x1 x2", """FW=F"" is an invalid option")
call fails("equation eq1.ls(w=v, wt=ivar) y c x1 x2", """WT=IVAR"" is an invalid option")
call fails("equation eq1.tsls(fw=f) y c x1 @ c x2 x1", """FW=F"" is an invalid option")
call within("eq1.@coefs(2) after the failures", eq1.@coefs(2), b2, 0)
