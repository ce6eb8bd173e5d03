' The errors of the quantile tests and views: no estimates, another method,
' a slope test without an intercept or without slopes, too few quantiles
' for the symmetry test, too many coefficients, and bad counts and lists;
' a failed view leaves no saved object it made.
include ../../../lang/tests/programs/_fn_checks
include _qreg_reference

equation e0
call fails("freeze(t0) e0.qrslope", "Equation estimates are invalid or nonexistent")
equation els.ls y c x1 x2
call fails("freeze(t1) els.qrslope", "Not available with this estimation method")

equation enc.qreg(cov=iid) y x1 x2
call fails("freeze(t2) enc.qrslope(coefout=keepout)", "Test requires equation estimated with explicit intercept")
if @isobject("keepout") then
  call fail("the failed test left its coefficient matrix")
endif
' Without an intercept the symmetry test runs over all coefficients.
freeze(t3) enc.qrsymm
equation ec.qreg(cov=iid) y c
call fails("freeze(t4) ec.qrslope", "explicit intercept and additional regressors")

equation e.qreg(cov=iid) y c x1 x2
call fails("freeze(t5) e.qrsymm(n=0)", "Insufficient number of quantiles to test")
call fails("freeze(t6) e.qrslope(n=1)", "for the number of quantiles (must be greater than 1 and less than 500)")
' A count of 2 is accepted: tau and 1/2, which at tau = 0.5 is one quantile.
call fails("freeze(t7) e.qrslope(n=2)", "Insufficient number of quantiles to test")
equation e25.qreg(quant=0.25, cov=iid) y c x1 x2
freeze(t7) e25.qrslope(n=2)
call fails("freeze(t8) e.qrslope 1.2", "for the test quantile (must be greater than 0 and less than 1)")
call fails("freeze(t9) e.qrprocess(size=1.5)", "for the confidence interval size")

series x3 = x1^2
series x4 = x2^2
equation e5.qreg(cov=iid) y c x1 x2 x3 x4
call fails("freeze(t10) e5.qrprocess(n=201)", "Too many coefficients for testing. Reduce number of quantiles")

' At tau = 0.1 the sandwich bandwidth reaches below 0: the process names
' that quantile.
equation es.qreg y c x1 x2
call fails("freeze(t11) es.qrprocess(n=10)", "Invalid value for bandwidth in sandwich covariance estimation for (tau=0.1)")
' Collinear regressors: the IID process covariance stops with an error
' instead of going on with NA.
series x5 = 2 * x1
equation ecol.qreg(cov=iid) y c x1 x5
call fails("freeze(t12) ecol.qrprocess(n=4)", "Near singular matrix in computation of coefficient covariance matrix")

' A saved object's name that belongs to another type of object.
series taken = 1
call fails("freeze(t13) e.qrprocess(n=4, quantout=qsaved, coefout=taken)", "already exists and is a different type")
if @isobject("qsaved") then
  call fail("the failed view left the quantile vector it made")
endif
