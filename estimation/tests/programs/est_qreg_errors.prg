' The specification and option errors of quantile regression: a
' coefficient inside a nonlinear function, ARMA terms, a quantile outside (0, 1), a
' bandwidth that is not positive, an empty sample and a replication matrix
' name taken by a series; nothing is estimated.
include ../../../lang/tests/programs/_fn_checks
include _qreg_reference

call fails("equation e1.qreg y = c(1) + exp(c(2) * x1)", "Unable to estimate quantile regression. Specification is nonlinear in the parameters")
call fails("equation e6.qreg y c x1 ar(1)", "ARMA terms not allowed in this procedure")
call fails("equation e2.qreg(quant=1.5) y c x1", "Quantile value must be between 0 and 1")
call fails("equation e3.qreg(quant=0) y c x1", "Quantile value")
call fails("equation e4.qreg(bw=-1) y c x1", "for the bandwidth")
smpl if x1 > 100
call fails("equation e5.qreg y c x1", "missing data")
smpl @all
if @isobject("e1") or @isobject("e2") or @isobject("e5") then
  call fail("a failed estimation left an equation")
endif

' The replication matrix may not take the name of another type of object.
series taken = 1
call fails("equation e7.qreg(cov=boot, btreps=5, btout=taken) y c x1", "TAKEN already exists and is a different type")
