' The procedures of a quantile regression: the fit is x'b, the residuals
' are y less the fit, and as many residuals as coefficients are exactly 0
' (the observations the fit passes through).
include ../../../lang/tests/programs/_fn_checks
include _qreg_reference

equation e.qreg(quant=0.25) y c x1 x2
e.fit yf
series gap = yf - (e.@coefs(1) + e.@coefs(2) * x1 + e.@coefs(3) * x2)
call within("fit less x'b", @max(@abs(gap)), 0, 1e-12)
e.makeresid rr
call within("residual less (y - fit)", @max(@abs(rr - (y - yf))), 0, 1e-12)
series exact = (resid = 0)
call within("observations fitted exactly", @sum(exact), 3, 0)
